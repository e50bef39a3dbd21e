#pragma once

#include <QString>
#include <QStringView>

// The value of a text: blanks are ignored, then an optional sign, digits and one decimal point;
// reading stops at the first other character, and a text without a number is 0.
// " 12A" is 12, "A12" is 0, "-1.5x" is -1.5.
double numberValue(QStringView text);

// The plain decimal text of a number: at most 15 significant digits, no trailing zeros, no
// leading blank and never an exponent, so 10 - 2.3 reads 7.7, 25.0 reads 25 and 1e-05 reads
// 0.00001. Read back by numberValue it gives the same value.
QString numberText(double value);

// The signed text of a number: the plain text behind a blank for a number that is not negative,
// behind a minus sign otherwise.
QString signedNumberText(double value);
