#pragma once

#include "gui/stock/stockentry.h"

#include <QObject>

#include <array>

class QLineEdit;

// Lets a handheld barcode scanner, a keyboard that types a code and then Return, fill the entry
// boxes one after another: Return or the keypad's Enter in a filled box moves on to the next
// box, and the control characters a scanner may send between fields are taken out of the text.
class ScannerEntry final : public QObject {
    Q_OBJECT

public:
    ScannerEntry(const StockEntry& entry, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // In the order a stock line is typed, the order Tab takes through them.
    std::array<QLineEdit*, 5> boxes_;
};
