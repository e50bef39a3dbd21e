#include "core/reports/stocksheetrows.h"

namespace stocksheetrows {

namespace {

// The key's characters as they stand in the line, which may end before the key's width.
QStringView keyIn(QStringView line, Kind kind) {
    return kind == Kind::ByLocation ? line.mid(74, 10) : line.left(10);
}

}  // namespace

QString key(const QString& line, Kind kind) {
    return keyIn(line, kind).toString().leftJustified(10);
}

// Built in one piece: the stock sheet of all locations makes one for every stock line.
QString row(const QString& line, Kind kind) {
    const QStringView view(line);
    const QStringView keyText = keyIn(view, kind);
    const QStringView rest = kind == Kind::ByLocation ? view.left(72) : view.mid(12, 73);
    QString row;
    row.reserve(12 + rest.size());
    row.append(keyText);
    row.append(QStringView(u"            ").left(12 - keyText.size()));
    row.append(rest);
    return row;
}

std::optional<QString> matchingRow(const QString& line, Kind kind, Match match,
                                   const QString& text) {
    const QString lineKey = key(line, kind);
    const bool matches =
        match == Match::WithinKey ? lineKey.contains(text) : lineKey.left(1) == text;
    if (!matches)
        return std::nullopt;
    return row(line, kind);
}

}  // namespace stocksheetrows
