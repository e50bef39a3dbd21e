/*
 * Cuts fields out of a fixed-column stock line and builds the changed lines that the stock
 * commands write. Reads go through cut, which clamps a field to what a short line holds, in both
 * QString and code-page byte form. Writes pad each piece with leftJustified, so the following
 * fields land in their columns. The head (code, batch and the first 40 description characters) is
 * what issues carry into the location-first, detail and left-over lines.
 */
#include "core/stock/stockline.h"

#include "core/text/codepage.h"
#include "core/text/numbers.h"

#include <algorithm>

namespace stockline {
namespace {

// A quantity as typed takes at most this many columns of its field.
constexpr qsizetype kTypedQuantityWidth = 6;
// Code, batch and the first 40 characters of the description: what issues carry over.
constexpr qsizetype kHeadWidth = 64;
// The sign of a quantity left by an issue stands in the column before the quantity field.
constexpr qsizetype kSignColumn = kQuantityField.column - 1;
// What an amendment carries over from column 75 when no new location is given: the location
// field, then the quarantine marker and the blank after it.
constexpr qsizetype kLocationAndMarkerWidth = 18;
// "BONDED" padded to 10 columns fills columns 86 to 95, so the reason starts at column 96.
constexpr QStringView kMarker = u"BONDED";
constexpr qsizetype kReasonColumn = 96;

// The field as far as the line reaches, of a line as text or as the code page's bytes.
template <class View>
View cut(View line, Field field) {
    // Example: a 70-character line and the quantity field {67, 8} give the 4 characters of columns
    // 67 to 70; a line shorter than the field's column gives an empty view.
    const View from = line.sliced(std::min(field.column - 1, line.size()));
    return from.first(std::min(field.width, from.size()));
}

// leftJustified pads with blanks up to `width` and does not cut a longer text.
QString padded(QStringView text, qsizetype width) {
    return text.toString().leftJustified(width);
}

QStringView head(QStringView line) {
    return line.left(kHeadWidth);
}

QString locationFieldOf(QStringView line) {
    return padded(cut(line, kLocationField), kLocationField.width);
}

}  // namespace

QString build(const QString& code, const QString& batch, const QString& description,
              const QString& quantity, const QString& location) {
    return code.leftJustified(kStockCodeField.width) + batch.leftJustified(kBatchField.width) +
           codepage::toUpper(description).leftJustified(kDescriptionField.width) +
           quantity.leftJustified(kQuantityField.width) +
           codepage::toUpper(location).leftJustified(kLocationField.width);
}

QStringView stockCode(QStringView line) {
    return line.left(kKeyWidth);
}

QStringView stockCodeField(QStringView line) {
    return cut(line, kStockCodeField);
}

QStringView batchField(QStringView line) {
    return cut(line, kBatchField);
}

QByteArrayView batchField(QByteArrayView line) {
    return cut(line, kBatchField);
}

QByteArrayView stockCode(QByteArrayView line) {
    return line.first(std::min(kKeyWidth, line.size()));
}

QString description(QStringView line) {
    constexpr qsizetype kShownWidth = 40;
    return padded(line.mid(kDescriptionField.column - 1, kShownWidth), kShownWidth);
}

QStringView quantityField(QStringView line) {
    return cut(line, kQuantityField);
}

double quantityValue(QStringView line) {
    return numberValue(quantityField(line));
}

double quantityValue(QByteArrayView line) {
    return numberValue(codepage::decode(cut(line, kQuantityField)));
}

QStringView location(QStringView line) {
    return line.mid(kLocationField.column - 1, kKeyWidth);
}

QByteArrayView location(QByteArrayView line) {
    return cut(line, {kLocationField.column, kKeyWidth});
}

QStringView throughTypedQuantity(QStringView line) {
    return line.left(kQuantityField.column - 1 + kTypedQuantityWidth);
}

QByteArrayView throughTypedQuantity(QByteArrayView line) {
    return cut(line, {1, kQuantityField.column - 1 + kTypedQuantityWidth});
}

QStringView fromBatchToMarker(QStringView line) {
    return line.mid(kBatchField.column - 1, kMarkerColumn - kBatchField.column);
}

QByteArrayView fromBatchToMarker(QByteArrayView line) {
    return cut(line, {kBatchField.column, kMarkerColumn - kBatchField.column});
}

bool fitsQuantityField(QStringView quantity) {
    return quantity.size() <= kQuantityField.width;
}

QString locationFirst(QStringView line, QStringView quantity) {
    // The location field padded to 12 fills columns 1 to 12 and the head padded to 65 fills 13 to
    // 77, so the quantity starts at column 78, which is kLocationFirstQuantity.
    QString arranged = locationFieldOf(line) + padded(head(line), kSignColumn - 1);
    return arranged.append(quantity);
}

QString locationFirst(QStringView line) {
    // The 8 quantity columns padded to 9 leave the blank after the quantity.
    return locationFirst(line, padded(quantityField(line), kQuantityField.width + 1));
}

QString issueDetail(QStringView line, QStringView quantity) {
    // The head padded to 66 columns, then at most 6 characters of quantity padded to the 8
    // quantity columns (67 to 74), then the location field in columns 75 to 86.
    return padded(head(line), kQuantityField.column - 1) +
           padded(quantity.left(kTypedQuantityWidth), kQuantityField.width) + locationFieldOf(line);
}

QString withQuantityLeft(QStringView line, QStringView signedQuantity) {
    // Example: "-5" puts the head in columns 1 to 65, '-' in column 66 and "5" from column 67,
    // then the location field; description columns 65 and 66 are not carried.
    return padded(head(line), kSignColumn - 1) + padded(signedQuantity, 1 + kQuantityField.width) +
           locationFieldOf(line);
}

QString withQuantityAndLocation(QStringView line, QStringView quantity, QStringView newLocation) {
    // Columns 1 to 66 are kept whole, description included. An empty newLocation carries the 18
    // columns 75 to 92 (location, marker and the blank after it); text from column 93 on is not
    // carried.
    const QStringView placed = newLocation.isEmpty()
                                   ? line.mid(kLocationField.column - 1, kLocationAndMarkerWidth)
                                   : newLocation;
    QString amended = padded(line.left(kQuantityField.column - 1), kQuantityField.column - 1) +
                      padded(quantity, kQuantityField.width);
    return amended.append(placed);
}

bool canBeQuarantined(QStringView line) {
    // A line of at most 84 characters: quarantined pads it to 85 columns, and released, which
    // keeps columns 1 to 84, keeps all of its text.
    return line.size() < kMarkerColumn - 1;
}

bool isQuarantined(QStringView line) {
    return line.mid(kMarkerColumn - 1, kMarker.size()) == kMarker;
}

bool hasMarkerText(QStringView line) {
    return line.size() >= kMarkerColumn;
}

QStringView markerText(QStringView line) {
    // Empty for a line shorter than 86 characters.
    return line.mid(std::min(line.size(), kMarkerColumn - 1));
}

QString quarantined(QStringView line, const QString& reason) {
    return padded(line, kMarkerColumn - 1) + padded(kMarker, kReasonColumn - kMarkerColumn) +
           codepage::toUpper(reason);
}

QString released(QStringView line) {
    // Columns 1 to 84, all that canBeQuarantined lets a line hold before quarantine.
    return line.left(kMarkerColumn - 2).toString();
}

}  // namespace stockline
