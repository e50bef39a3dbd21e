#include "core/pgstore/pgtext.h"

#include "core/text/codepage.h"

#include <QString>
#include <QtEndian>

namespace pgtext {

std::optional<QList<QByteArrayView>> wholeLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 1 || bytes[end - 1] != '\r')
            return std::nullopt;
        const QByteArrayView line = bytes.first(end - 1);
        if (line.contains('\r') || line.contains('\0'))
            return std::nullopt;
        lines.append(line);
        bytes = bytes.sliced(end + 1);
    }
    return lines;
}

namespace {

// Whether every byte is below 0x80, looked at eight bytes at a time: the complete stock list
// passes every line through here.
bool isAscii(QByteArrayView bytes) {
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
        any |= qFromUnaligned<quint64>(bytes.data() + i);
    for (; i < bytes.size(); ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

}  // namespace

void appendInCodePage(QByteArray& bytes, QByteArrayView utf8) {
    // Nearly every line is plain ASCII, the same bytes in both.
    if (isAscii(utf8))
        bytes.append(utf8);
    else
        bytes.append(codepage::encode(QString::fromUtf8(utf8)));
}

QByteArray inCodePage(QByteArrayView utf8) {
    QByteArray bytes;
    appendInCodePage(bytes, utf8);
    return bytes;
}

QByteArray serverText(QByteArrayView line) {
    return codepage::decode(line).toUtf8();
}

QByteArray textArray(const QList<QByteArrayView>& lines) {
    QByteArray array = "{";
    for (const QByteArrayView line : lines) {
        if (array.size() > 1)
            array += ',';
        // Every element quoted, so an empty line or the word NULL stays text.
        array += '"';
        for (const char c : serverText(line)) {
            if (c == '"' || c == '\\')
                array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + '}';
}

QByteArray numberArray(const QList<qint64>& numbers) {
    QByteArray array = "{";
    for (const qint64 number : numbers) {
        if (array.size() > 1)
            array += ',';
        array += QByteArray::number(number);
    }
    return array + '}';
}

}  // namespace pgtext
