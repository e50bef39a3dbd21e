#include "reports/stocksheetrows.h"

namespace stocksheetrows {

// The key is characters 74 to 83 for ByLocation, otherwise the first 10, padded to 10 either way.
QString key(const QString& line, Kind kind) {
    return (kind == Kind::ByLocation ? line.mid(74, 10) : line.left(10)).leftJustified(10);
}

QString row(const QString& line, Kind kind) {
    const QString rest = kind == Kind::ByLocation ? line.left(72) : line.mid(12, 73);
    return key(line, kind) + QStringLiteral("  ") + rest;
}

std::optional<QString> matchingRow(const QString& line, Kind kind, Match match, const QString& text) {
    const QString lineKey = key(line, kind);
    // Otherwise only the key's one first character is compared, so a text of any other length,
    // even empty, never matches.
    const bool matches = match == Match::WithinKey ? lineKey.contains(text) : lineKey.left(1) == text;
    if (!matches)
        return std::nullopt;
    return row(line, kind);
}

}  // namespace stocksheetrows
