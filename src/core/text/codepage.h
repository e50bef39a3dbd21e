#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The text of the data folder's files is in the Windows-1252 code page of the older program:
// Latin-1 but for 0x80-0x9F, which hold the euro sign, curly quotes, dashes, "œ", "Ÿ" and the
// like. Every byte comes back as it went in: the five bytes that code page leaves unassigned
// stand for the control characters of the same number, as Windows reads them.
namespace codepage {

QString decode(QByteArrayView bytes);

// The bytes of `text`. A character without a byte becomes `unstorable`: text is checked with
// firstUnstorable where it is typed, so this stands out should any reach a file.
QByteArray encode(QStringView text, char unstorable = '?');

// The first character of `text` that has no byte in the code page (a whole character, so an
// emoji is named whole), or nothing when every one has.
std::optional<QString> firstUnstorable(QStringView text);

// The message that refuses a typed text holding such a character, naming it; nothing when the
// whole text can be stored.
std::optional<QString> refusalOfUnstorable(QStringView text);

// The capital letters of `text` character by character. A letter whose capital is more than one
// character ("ß") or has no byte in the code page ("µ") stays as it is, so the text keeps its
// length and a field its columns.
QString toUpper(QStringView text);

}  // namespace codepage
