#include "core/sys/filenames.h"

#include "core/text/codepage.h"

#include <algorithm>

namespace filenames {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Whether the character at `i` stands for a byte that is no valid UTF-8. The low half of a
// character beyond U+FFFF may lie in the same range ("💩" is U+D83D U+DCA9): it follows its high
// half, which no escaped byte does.
bool isEscapedByteAt(QStringView name, qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           !(i > 0 && name[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
qsizetype validSequenceAt(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are no valid UTF-8.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

}  // namespace

QString decode(QByteArrayView bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = validSequenceAt(bytes, i);
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        // A byte-order mark is a character of the name here, which fromUtf8 would drop.
        const QByteArrayView sequence = bytes.sliced(i, length);
        name += sequence == QByteArrayView("\xEF\xBB\xBF") ? QString(QChar(0xFEFF))
                                                           : QString::fromUtf8(sequence);
        i += length;
    }
    return name;
}

QByteArray encode(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscapedByteAt(name, i))
            continue;
        bytes += QStringView(name).sliced(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    bytes += QStringView(name).sliced(start).toUtf8();
    return bytes;
}

bool isInCodePage(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isEscapedByteAt(name, i))
            return true;
    return false;
}

QString readable(const QString& name) {
    return isInCodePage(name) ? codepage::decode(encode(name)) : name;
}

}  // namespace filenames
