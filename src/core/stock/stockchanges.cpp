#include "core/stock/stockchanges.h"

#include "core/record/logrecords.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"

namespace stockchange {

Issue issuePart(const QString& selected, double quantity) {
    const double left = stockline::quantityValue(selected) - quantity;
    const QString issued = numberText(quantity);
    Issue issue{stockline::locationFirst(selected, issued),
                stockline::issueDetail(selected, issued), std::nullopt};
    if (left != 0) {
        const QString leftText = signedNumberText(left);
        // The sign stands before the quantity field, the number in it.
        issue.fits = stockline::fitsQuantityField(QStringView(leftText).mid(1));
        issue.newLine = stockline::withQuantityLeft(selected, leftText);
    }
    return issue;
}

Issue issueAll(const QString& selected) {
    return {stockline::locationFirst(selected),
            stockline::issueDetail(selected, stockline::quantityField(selected)), std::nullopt};
}

Amend amend(const QString& selected, const QString& quantityText, const QString& location) {
    QString quantity = numberText(numberValue(quantityText));
    if (numberValue(quantityText) == 0 && !location.isEmpty())
        quantity = stockline::quantityField(selected).toString();
    const QString amended = stockline::withQuantityAndLocation(
        selected, quantity, location.isEmpty() ? QString() : codepage::toUpper(location));
    // Only a zero empties the line; a negative quantity carried over from the line is moved
    // with it, never thrown away.
    const bool keeps = numberValue(quantity) != 0;
    return {keeps ? transactionlog::kAmend : transactionlog::kAmendedToZero, amended, keeps,
            stockline::fitsQuantityField(quantity)};
}

}  // namespace stockchange
