/*
 * Builds and reads fixed-width stock lines: build pads each value to 12, 12, 42, 8 and 12
 * characters, upper-casing description and location, and the readers slice fixed columns.
 */
#include "stock/stockline.h"

#include "platform/numbers.h"

namespace stockline {
namespace {

// Characters [from, from + count) of the line, counted from 0, as far as the line reaches.
QString cut(QStringView line, qsizetype from, qsizetype count) {
    // A start past the end gives an empty string, and a slice running off the end is cut short;
    // for example, a 68-character line read at 66 for 6 gives 2 characters.
    if (from >= line.size())
        return {};
    return line.sliced(from, std::min(count, line.size() - from)).toString();
}

}  // namespace

QString build(const QString& code, const QString& batch, const QString& description,
              const QString& quantity, const QString& location) {
    return code.leftJustified(12) + batch.leftJustified(12) +
           description.toUpper().leftJustified(42) + quantity.leftJustified(8) +
           location.toUpper().leftJustified(12);
}

QString stockCode(QStringView line) {
    return cut(line, 0, 10);
}

QString description(QStringView line) {
    return cut(line, 24, 40).leftJustified(40);
}

QString quantityText(QStringView line) {
    return cut(line, 66, 6);
}

double quantityValue(QStringView line) {
    return numberValue(quantityText(line));
}

}  // namespace stockline
