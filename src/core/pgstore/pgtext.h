#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <optional>

// The stock lines and log records between their file form (Windows-1252 bytes, each line ended
// by CR LF) and the database's (one row a line, its text without the line end, in UTF-8, which
// holds every one of the code page's 256 characters). The database holds only what the file form
// could hold, so that every record reads back byte for byte.
namespace pgtext {

// The lines of `bytes` without their line ends, where it is whole lines each ended by CR LF and
// holding no other CR, no LF and no NUL (which the server's text cannot hold at all); nothing
// where it is anything else. Each line looks into `bytes`.
std::optional<QList<QByteArrayView>> wholeLines(QByteArrayView bytes);

// Appends the server's text `utf8` to `bytes` in the code page.
void appendInCodePage(QByteArray& bytes, QByteArrayView utf8);
// The server's text `utf8` in the code page.
QByteArray inCodePage(QByteArrayView utf8);

// A line in the code page as the server's text.
QByteArray serverText(QByteArrayView line);

// The server's text form of an array: of lines in the code page (text[]) and of whole numbers.
QByteArray textArray(const QList<QByteArrayView>& lines);
QByteArray numberArray(const QList<qint64>& numbers);

}  // namespace pgtext
