#include "core/reports/stocksheetrows.h"

#include "core/stock/stockline.h"

namespace stocksheetrows {

namespace {

// The key's characters as they stand in the line, which may end before the key's width.
QStringView keyIn(QStringView line, Kind kind) {
    return kind == Kind::ByLocation ? stockline::location(line) : stockline::stockCode(line);
}

// The key and the two blanks that set it off from the rest of the row.
constexpr qsizetype kKeyColumnWidth = stockline::kKeyWidth + 2;

}  // namespace

QString key(const QString& line, Kind kind) {
    return keyIn(line, kind).toString().leftJustified(stockline::kKeyWidth);
}

// Built in one piece: the stock sheet of all locations makes one for every stock line.
QString row(const QString& line, Kind kind) {
    const QStringView view(line);
    const QStringView keyText = keyIn(view, kind);
    const QStringView rest = kind == Kind::ByLocation ? stockline::throughTypedQuantity(view)
                                                      : stockline::fromBatchToMarker(view);
    QString row;
    row.reserve(kKeyColumnWidth + rest.size());
    row.append(keyText);
    row.resize(kKeyColumnWidth, u' ');
    row.append(rest);
    return row;
}

bool matches(const QString& line, Kind kind, Match match, const QString& text) {
    const QString lineKey = key(line, kind);
    return match == Match::WithinKey ? lineKey.contains(text) : lineKey.left(1) == text;
}

}  // namespace stocksheetrows
