#pragma once

#include <QString>
#include <QStringView>

// One stock line in its fixed columns (counted from 1): stock code 1-12, batch 13-24,
// description 25-66, quantity 67-74, location 75-86; a quarantined line carries "BONDED" from
// column 86 and the reason from column 96. Lines come back from a file without their trailing
// blanks, so every field is cut by position from a line that may be shorter than its layout.
namespace stockline {

// The line that adding stock writes: each field padded to its width, description and location
// upper-cased, code, batch and quantity as typed.
QString build(const QString& code, const QString& batch, const QString& description,
              const QString& quantity, const QString& location);

QString stockCode(QStringView line);    // the first 10 characters
QString description(QStringView line);  // 40 characters from column 25, blank-filled to 40
QString quantityText(QStringView line);  // 6 characters from column 67
double quantityValue(QStringView line);  // the value of quantityText

}  // namespace stockline
