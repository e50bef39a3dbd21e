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

QString textOf(QStringView text) {
    return text.toString();
}

QString textOf(QByteArrayView bytes) {
    return codepage::decode(bytes);
}

// The key blank-filled to its width, of a line as text or as the code page's bytes.
template <class View>
QString keyOf(View line, Kind kind) {
    return textOf(keyIn(line, kind)).leftJustified(stockline::kKeyWidth);
}

template <class View>
bool keyMatches(View line, Kind kind, Match match, const QString& text) {
    const QString lineKey = keyOf(line, kind);
    return match == Match::WithinKey ? lineKey.contains(text) : lineKey.left(1) == text;
}

}  // namespace

QString key(const QString& line, Kind kind) {
    return keyOf(QStringView(line), kind);
}

QString row(const QString& line, Kind kind) {
    return rowOf<QString>(QStringView(line), kind);
}

QByteArray row(QByteArrayView line, Kind kind) {
    return rowOf<QByteArray>(line, kind);
}

bool matches(const QString& line, Kind kind, Match match, const QString& text) {
    return keyMatches(QStringView(line), kind, match, text);
}

bool matches(QByteArrayView line, Kind kind, Match match, const QString& text) {
    return keyMatches(line, kind, match, text);
}

}  // namespace stocksheetrows
