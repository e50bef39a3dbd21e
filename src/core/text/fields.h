#pragma once

#include <QtGlobal>

#include <type_traits>

// The reading rule of the program's text files, over the characters of a text (QStringView) or
// the bytes of a file (QByteArrayView): the rule looks only at line ends, blanks, commas and
// double quotes, which the code page holds as the same single bytes, so both read alike and a
// file's fields can be taken from its bytes without decoding them. See readFields.
namespace fields {

template <class Char>
bool isBlank(Char c) {
    return c == Char(u' ') || c == Char(u'\t');
}

template <class View, class Char>
qsizetype indexOf(View text, Char c, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == c)
            return i;
    return -1;
}

template <class View>
View trimmedBlanks(View text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Calls `visit` with each field of one line, as a slice of it.
template <class View, class Visit>
void forEachFieldOfLine(View line, Visit&& visit) {
    using Char = std::remove_cvref_t<decltype(line[0])>;
    const Char quote(u'"'), comma(u',');
    qsizetype pos = 0;
    for (;;) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] == quote) {
            const qsizetype close = indexOf(line, quote, pos + 1);
            if (close < 0) {
                visit(line.sliced(pos + 1));
                return;
            }
            visit(line.sliced(pos + 1, close - pos - 1));
            // Whatever stands between the closing quote and the next comma is dropped.
            const qsizetype next = indexOf(line, comma, close + 1);
            if (next < 0)
                return;
            pos = next + 1;
            continue;
        }
        const qsizetype next = indexOf(line, comma, pos);
        if (next < 0) {
            visit(trimmedBlanks(line.sliced(pos)));
            return;
        }
        visit(trimmedBlanks(line.sliced(pos, next - pos)));
        pos = next + 1;
    }
}

// Calls `visit` with each line of the text, without its line end (CR LF, LF or a lone CR).
template <class View, class Visit>
void forEachLine(View text, Visit&& visit) {
    using Char = std::remove_cvref_t<decltype(text[0])>;
    const Char cr(u'\r'), lf(u'\n');
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != cr && text[i] != lf)
            continue;
        visit(text.sliced(start, i - start));
        if (text[i] == cr && i + 1 < text.size() && text[i + 1] == lf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        visit(text.sliced(start));
}

// Calls `visit` with each field of the text, as a slice of it, in order.
template <class View, class Visit>
void forEachField(View text, Visit&& visit) {
    forEachLine(text, [&visit](View line) { forEachFieldOfLine(line, visit); });
}

}  // namespace fields
