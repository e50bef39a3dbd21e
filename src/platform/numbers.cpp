#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

double numberValue(QStringView text) {
    QString number;
    bool seenDigit = false;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (number.isEmpty() && (c == u'+' || c == u'-')) {
            number += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            number += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
        // A sign that is followed by another sign is no number.
        if (number.size() == 2 && (number[1] == u'+' || number[1] == u'-'))
            return 0.0;
    }
    if (!seenDigit)
        return 0.0;
    return number.toDouble();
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
