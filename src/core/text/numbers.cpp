#include "core/text/numbers.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>

// Every total and listing reads a number from each stock line: the number's characters are
// gathered on the stack, not in a new string.
double numberValue(QStringView text) {
    char number[64];
    std::size_t length = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (length == sizeof number - 1)
            break;
        const char16_t u = c.unicode();
        if (length == 0 && (u == u'+' || u == u'-')) {
            number[length++] = char(u);
        } else if (u >= u'0' && u <= u'9') {
            number[length++] = char(u);
            seenDigit = true;
        } else if (u == u'.' && !seenPoint) {
            number[length++] = '.';
            seenPoint = true;
        } else {
            break;
        }
        // A sign that is followed by another sign is no number.
        if (length == 2 && (number[1] == '+' || number[1] == '-'))
            return 0.0;
    }
    if (!seenDigit)
        return 0.0;
    return QByteArrayView(number, qsizetype(length)).toDouble();
}

QString numberText(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");  // also for -0, which would otherwise read "-0"
    // As many decimals as leave 15 significant digits, never the exponent form, which the
    // number reading rule would stop at: 1e-05 would read back as 1.
    const int integerDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    QString text = QString::number(value, 'f', std::max(0, 15 - integerDigits));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString signedNumberText(double value) {
    const QString text = numberText(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}
