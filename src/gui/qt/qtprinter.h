#pragma once

#include "core/printouts/printout.h"

// Prints on the system's default printer, and labels on the printer they name. Where no printer
// is installed, a printout for the default printer is saved as a PDF in the user's documents
// folder instead, one file per printout.
class QtPrinter final : public Printer {
public:
    PrintResult print(const Printout& printout) override;
    PrintResult printLabels(const LabelPrintout& labels) override;
    QStringList printerNames() const override;
};
