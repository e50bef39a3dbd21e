/*
 * Translates between text and the code page's bytes: a byte outside 0x80-0x9F is the character of
 * the same number, and a byte inside it is looked up in kHighControls by its offset from 0x80.
 * Encoding goes the other way through byteOf, which checks that range rule and then searches the
 * table. firstUnstorable, refusalOfUnstorable and toUpper all rely on byteOf to judge which
 * characters can be stored.
 */
#include "core/text/codepage.h"

#include <algorithm>
#include <array>

namespace codepage {
namespace {

// 0x80-0x9F. The unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character, or -1 when it has none.
int byteOf(char16_t c) {
    // Characters 0x80-0x9F are not their own byte here: only the table can say which of them have
    // one.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A table entry at index i is byte 0x80 + i, so an entry at index 3 gives 0x83; a character in
    // no entry has no byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return int(0x80 + i);
    return -1;
}

}  // namespace

// (byte & 0xE0) == 0x80 holds exactly for 0x80-0x9F: 0x9F & 0xE0 is 0x80, while 0xA0 & 0xE0 is
// 0xA0.
QString decode(QByteArrayView bytes) {
    // Most text is Latin-1 throughout, which Qt decodes many bytes at a time.
    if (std::none_of(bytes.begin(), bytes.end(),
                     [](char byte) { return (static_cast<unsigned char>(byte) & 0xE0) == 0x80; }))
        return QString::fromLatin1(bytes);
    // Each byte gives one UTF-16 unit, so the string is sized once and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encode(QStringView text, char unstorable) {
    // Each UTF-16 unit gives one byte, so a surrogate pair becomes two `unstorable` bytes and the
    // result has text.size() bytes.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const int b = byteOf(c.unicode());
        *out++ = b < 0 ? unstorable : char(b);
    }
    return bytes;
}

std::optional<QString> firstUnstorable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text[i].unicode()) >= 0)
            continue;
        // A pair is named with both units so the message shows the whole character; a lone
        // surrogate is named alone.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return std::nullopt;
}

std::optional<QString> refusalOfUnstorable(QStringView text) {
    const std::optional<QString> character = firstUnstorable(text);
    if (!character)
        return std::nullopt;
    return QStringLiteral("Invalid Entry Please Remove The Character \"%1\", It Cannot Be Stored")
        .arg(*character);
}

QString toUpper(QStringView text) {
    QString upper = text.toString();
    for (QChar& c : upper) {
        // QChar::toUpper maps one unit to one unit; a capital without a byte is dropped and the
        // letter kept.
        const QChar capital = c.toUpper();
        if (byteOf(capital.unicode()) >= 0)
            c = capital;
    }
    return upper;
}

}  // namespace codepage
