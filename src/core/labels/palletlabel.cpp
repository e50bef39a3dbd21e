#include "core/labels/palletlabel.h"

#include "core/ports/clock.h"
#include "core/stock/stockline.h"

namespace palletlabel {

namespace {

// Fields come blank-filled to their columns; a barcode carries only what was typed, so a scan
// gives back exactly the code, batch or location the program looks up.
LabelItem item(LabelItem::Kind kind, QStringView field) {
    return {kind, field.trimmed().toString()};
}

}  // namespace

Label of(QStringView stockLine, const Clock& clock) {
    using Kind = LabelItem::Kind;
    return {{item(Kind::Barcode, stockline::stockCodeField(stockLine)),
             item(Kind::Text, stockline::description(stockLine)),
             item(Kind::Barcode, stockline::batchField(stockLine)),
             item(Kind::Text, stockline::quantityField(stockLine)),
             item(Kind::Barcode, stockline::location(stockLine)),
             item(Kind::Text, clock.shortDate())}};
}

LabelPrintout printout(QStringView stockLine, const Clock& clock, const LabelPaper& paper) {
    return {QStringLiteral("Pallet Label"), paper, {of(stockLine, clock)}};
}

}  // namespace palletlabel
