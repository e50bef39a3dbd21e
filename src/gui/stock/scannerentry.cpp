#include "gui/stock/scannerentry.h"

#include "gui/stock/controlcharacterstripper.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

bool isReturn(const QKeyEvent& key) {
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ScannerEntry::ScannerEntry(const StockEntry& entry, QObject* parent)
    : QObject(parent),
      boxes_{entry.stockCodeBox, entry.batchBox, entry.descriptionBox, entry.quantityBox,
             entry.locationBox} {
    auto* stripper = new ControlCharacterStripper(this);
    for (QLineEdit* box : boxes_) {
        box->setValidator(stripper);
        box->installEventFilter(this);
    }
}

// Return is taken here and goes no further, so it can never press a button of the window.
// From the location box, the last, the focus stays put: the user adds the pallet with a click,
// and a focused button would be pressed by a space in whatever is scanned next.
bool ScannerEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isReturn(static_cast<const QKeyEvent&>(*event)))
        return false;
    const auto at = std::find(boxes_.begin(), boxes_.end(), watched);
    if (at == boxes_.end())
        return false;
    // An empty box keeps the focus: every box is needed for a stock line, and with the batch
    // kept the lookup itself moves the focus on to the quantity as the code's last character
    // arrives, so the scanner's Return then lands in the empty quantity box and must stay there.
    if ((*at)->text().isEmpty() || std::next(at) == boxes_.end())
        return true;
    // As Tab would: the next box's text is selected, so what is scanned next replaces it.
    (*std::next(at))->setFocus(Qt::TabFocusReason);
    return true;
}
