#include "core/text/textformat.h"

#include "core/text/codepage.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmedBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

void appendFieldsOfLine(QStringView line, QStringList& fields) {
    qsizetype pos = 0;
    for (;;) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] == u'"') {
            const qsizetype close = line.indexOf(u'"', pos + 1);
            if (close < 0) {
                fields.append(line.sliced(pos + 1).toString());
                return;
            }
            fields.append(line.sliced(pos + 1, close - pos - 1).toString());
            // Whatever stands between the closing quote and the next comma is dropped.
            const qsizetype comma = line.indexOf(u',', close + 1);
            if (comma < 0)
                return;
            pos = comma + 1;
            continue;
        }
        const qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0) {
            fields.append(trimmedBlanks(line.sliced(pos)).toString());
            return;
        }
        fields.append(trimmedBlanks(line.sliced(pos, comma - pos)).toString());
        pos = comma + 1;
    }
}

// Calls `visit` with each line of the text, without its line end (CR LF, LF or a lone CR).
template <class Visit>
void forEachLine(QStringView text, Visit visit) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        visit(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        visit(text.sliced(start));
}

}  // namespace

QStringList splitLines(QStringView text) {
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

// Each line is taken straight from the text: the listings of all stock read every line of the
// folder through here.
QStringList readFields(QStringView text) {
    QStringList fields;
    fields.reserve(text.size() / 80 + 1);
    forEachLine(text, [&fields](QStringView line) { appendFieldsOfLine(line, fields); });
    return fields;
}

QStringList readFileFields(QByteArrayView bytes) {
    QStringList fields;
    fields.reserve(bytes.size() / 80 + 1);
    qsizetype start = 0;
    const auto visit = [&fields](QByteArrayView line) {
        qsizetype begin = 0;
        qsizetype end = line.size();
        while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
            ++begin;
        if (line.indexOf(',') >= 0 || (begin < end && line[begin] == '"')) {
            appendFieldsOfLine(codepage::decode(line), fields);
            return;
        }
        while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
        fields.append(codepage::decode(line.sliced(begin, end - begin)));
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        visit(bytes.sliced(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        visit(bytes.sliced(start));
    return fields;
}

QString fieldLine(const QString& value) {
    const bool quoted = value.contains(u',') ||
                        (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())));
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
