/*
 * Thin adapters over the fields and codepage helpers: they gather line and field callbacks into
 * string lists, quote a value for writing, and encode lines as CR LF bytes.
 */
#include "core/text/textformat.h"

#include "core/text/codepage.h"
#include "core/text/fields.h"

QStringList splitLines(QStringView text) {
    QStringList lines;
    fields::forEachLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QStringList readFields(QStringView text) {
    QStringList read;
    // Reserves one slot per 80 characters as a guess at line length; a wrong guess only costs the
    // list regrowing.
    read.reserve(text.size() / 80 + 1);
    fields::forEachField(text, [&read](QStringView field) { read.append(field.toString()); });
    return read;
}

QStringList readFileFields(QByteArrayView bytes) {
    QStringList read;
    read.reserve(bytes.size() / 80 + 1);
    fields::forEachField(bytes,
                         [&read](QByteArrayView field) { read.append(codepage::decode(field)); });
    return read;
}

QString fieldLine(const QString& value) {
    // An empty value stays unquoted, so it is written as an empty line, which reads back as one
    // empty field.
    const bool quoted =
        value.contains(u',') ||
        (!value.isEmpty() && (fields::isBlank(value.front()) || fields::isBlank(value.back())));
    return quoted ? u'"' + value + u'"' : value;
}

QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += codepage::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

QString decodeFileText(const QByteArray& bytes) {
    return codepage::decode(bytes);
}
