#include "core/stock/stockline.h"

#include "core/text/codepage.h"
#include "core/text/numbers.h"

namespace stockline {

QString build(const QString& code, const QString& batch, const QString& description,
              const QString& quantity, const QString& location) {
    return code.leftJustified(12) + batch.leftJustified(12) +
           codepage::toUpper(description).leftJustified(42) + quantity.leftJustified(8) +
           codepage::toUpper(location).leftJustified(12);
}

QString stockCode(QStringView line) {
    return line.mid(0, 10).toString();
}

QString description(QStringView line) {
    return line.mid(24, 40).toString().leftJustified(40);
}

QString quantityText(QStringView line) {
    return line.mid(66, 6).toString();
}

double quantityValue(QStringView line) {
    return numberValue(quantityText(line));
}

}  // namespace stockline
