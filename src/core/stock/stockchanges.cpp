#include "core/stock/stockchanges.h"

#include "core/log/framing/logrecords.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"

namespace stockchange {
namespace {

// Columns 67 to 74: a longer quantity would push the location out of its columns.
constexpr qsizetype kQuantityWidth = 8;

// Columns [first, first + count) counted from 1, as far as the line reaches.
QString columns(const QString& line, int first, int count) {
    return line.mid(first - 1, count);
}

QString padded(const QString& text, int width) {
    return text.leftJustified(width);
}

QString head(const QString& line) {
    return columns(line, 1, 64);
}

QString locationField(const QString& line) {
    return padded(columns(line, 75, 12), 12);
}

QString pickingLine(const QString& line, const QString& quantity) {
    return locationField(line) + padded(head(line), 65) + quantity;
}

QString logDetail(const QString& line, const QString& quantity) {
    return padded(head(line), 66) + padded(quantity.left(6), 8) + locationField(line);
}

}  // namespace

Issue issuePart(const QString& selected, double quantity) {
    const double left = numberValue(columns(selected, 67, 8)) - quantity;
    const QString issued = numberText(quantity);
    Issue issue{pickingLine(selected, issued), logDetail(selected, issued), std::nullopt};
    if (left != 0) {
        // The sign stands in column 66, the number in the 8 quantity columns.
        const QString leftText = signedNumberText(left);
        issue.fits = leftText.size() <= 1 + kQuantityWidth;
        issue.newLine = padded(head(selected), 65) + padded(leftText, 9) + locationField(selected);
    }
    return issue;
}

Issue issueAll(const QString& selected) {
    const QString quantity = padded(columns(selected, 67, 8), 9);
    return {pickingLine(selected, quantity), logDetail(selected, quantity), std::nullopt};
}

Amend amend(const QString& selected, const QString& quantityText, const QString& location) {
    QString quantity = numberText(numberValue(quantityText));
    if (numberValue(quantityText) == 0 && !location.isEmpty())
        quantity = columns(selected, 67, 8);
    const QString newLocation =
        location.isEmpty() ? columns(selected, 75, 18) : codepage::toUpper(location);
    const QString amended =
        padded(columns(selected, 1, 66), 66) + padded(quantity, 8) + newLocation;
    // Only a zero empties the line; a negative quantity carried over from the line is moved
    // with it, never thrown away.
    const bool keeps = numberValue(quantity) != 0;
    return {keeps ? transactionlog::kAmend : transactionlog::kAmendedToZero, amended, keeps,
            quantity.size() <= kQuantityWidth};
}

bool isQuarantined(const QString& line) {
    return columns(line, 86, 6) == QStringLiteral("BONDED");
}

QString quarantined(const QString& line, const QString& reason) {
    return padded(line, 85) + QStringLiteral("BONDED ") + QStringLiteral("   ") +
           codepage::toUpper(reason);
}

QString released(const QString& line) {
    return line.left(84);
}

}  // namespace stockchange
