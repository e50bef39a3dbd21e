#include "core/reports/stocksheetrows.h"

#include "core/stock/stockline.h"
#include "core/text/codepage.h"

namespace stocksheetrows {

namespace {

// The key's characters as they stand in the line, which may end before the key's width.
template <class View>
View keyIn(View line, Kind kind) {
    return kind == Kind::ByLocation ? stockline::location(line) : stockline::stockCode(line);
}

// The key and the two blanks that set it off from the rest of the row.
constexpr qsizetype kKeyColumnWidth = stockline::kKeyWidth + 2;

// Built in one piece: the stock sheet of all locations makes one for every stock line.
template <class Row, class View>
Row rowOf(View line, Kind kind) {
    const View keyText = keyIn(line, kind);
    const View rest = kind == Kind::ByLocation ? stockline::throughTypedQuantity(line)
                                               : stockline::fromBatchToMarker(line);
    Row row;
    row.reserve(kKeyColumnWidth + rest.size());
    row.append(keyText);
    row.resize(kKeyColumnWidth, typename Row::value_type(u' '));
    row.append(rest);
    return row;
}

bool keyMatches(const QString& lineKey, Match match, const QString& text) {
    return match == Match::WithinKey ? lineKey.contains(text) : lineKey.left(1) == text;
}

}  // namespace

QString key(const QString& line, Kind kind) {
    return keyIn(QStringView(line), kind).toString().leftJustified(stockline::kKeyWidth);
}

QString row(const QString& line, Kind kind) {
    return rowOf<QString>(QStringView(line), kind);
}

QByteArray row(QByteArrayView line, Kind kind) {
    return rowOf<QByteArray>(line, kind);
}

bool matches(const QString& line, Kind kind, Match match, const QString& text) {
    return keyMatches(key(line, kind), match, text);
}

bool matches(QByteArrayView line, Kind kind, Match match, const QString& text) {
    return keyMatches(codepage::decode(keyIn(line, kind)).leftJustified(stockline::kKeyWidth), match, text);
}

}  // namespace stocksheetrows
