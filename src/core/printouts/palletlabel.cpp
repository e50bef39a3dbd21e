#include "core/printouts/palletlabel.h"

#include "core/ports/clock.h"
#include "core/stock/stockline.h"

namespace palletlabel {

namespace {

// Fields come blank-filled to their columns; a barcode carries only what was typed, so a scan
// gives back exactly the code, batch or location the program looks up.
LabelItem barcode(QStringView field, const QString& what) {
    return {LabelItem::Kind::Barcode, field.trimmed().toString(), what};
}

LabelItem text(QStringView field) {
    return {LabelItem::Kind::Text, field.trimmed().toString()};
}

}  // namespace

Label of(QStringView stockLine, const Clock& clock) {
    return {{barcode(stockline::stockCodeField(stockLine), QStringLiteral("Stock Code")),
             text(stockline::description(stockLine)),
             barcode(stockline::batchField(stockLine), QStringLiteral("Batch")),
             text(stockline::quantityField(stockLine)),
             barcode(stockline::location(stockLine), QStringLiteral("Location")),
             text(clock.shortDate())}};
}

LabelPrintout printout(QStringView stockLine, const Clock& clock, const LabelPaper& paper) {
    return {QStringLiteral("Pallet Label"), paper, {of(stockLine, clock)}};
}

}  // namespace palletlabel
