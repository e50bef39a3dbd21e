#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The rows of the stock sheet options dialog and its two ways of matching a search text.
namespace stocksheetrows {

enum class Kind { ByLocation, ByStockCode };
enum class Match { WithinKey = 1, FirstCharacter = 2 };

// The 10-character key of a line: its location or its stock code, blank-filled.
QString key(const QString& line, Kind kind);

// The row of a line: the key, two blanks, then the line from the field after the key's.
QString row(const QString& line, Kind kind);
// The same of a line still in the code page's bytes, one byte a character.
QByteArray row(QByteArrayView line, Kind kind);

// Whether the line's key matches `text` (upper case).
bool matches(const QString& line, Kind kind, Match match, const QString& text);
bool matches(QByteArrayView line, Kind kind, Match match, const QString& text);

}  // namespace stocksheetrows
