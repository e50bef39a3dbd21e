#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The text form every file of the program shares: one value per line, lines ended by CR LF,
// single-byte characters in the data folder's code page (see codepage.h).

// Every field of a text, in order. A field ends at a comma or at the line end and loses its
// leading and trailing blanks; a field that begins with a double quote ends at the next double
// quote. A line without a comma is one field, an empty line one empty field. A value written with
// a comma in it therefore comes back as two values, which is why no stored value may hold one.
QStringList readFields(QStringView text);

// The fields of a file's bytes, in the files' code page: the same as readFields of the decoded
// text, but a line that is one field is decoded straight into it, since listings of all stock
// read every line of the folder through here.
QStringList readFileFields(QByteArrayView bytes);

// The lines of a text without their line ends (CR LF, LF or a lone CR).
QStringList splitLines(QStringView text);

// The line that reads back as the one field `value`: in double quotes where the value holds a
// comma or begins or ends with a blank, which the reading rule would split or drop. A field that
// was read never begins with a double quote, nor holds one as well as any of those, so it is
// always written back as it was read.
QString fieldLine(const QString& value);

// Each line followed by CR LF, in the files' code page. Text must have been checked for
// characters the code page lacks where it was typed.
QByteArray crlfLines(const QStringList& lines);

QString decodeFileText(const QByteArray& bytes);
