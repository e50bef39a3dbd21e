#include "platform/numbers.h"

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
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0, which would otherwise read "-0"
    return QString::number(value, 'g', 15);
}

QString signedNumberText(double value) {
    const QString text = numberText(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}
