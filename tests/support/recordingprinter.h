#pragma once

#include "core/labels/labelprintout.h"
#include "core/printouts/printout.h"

#include <QList>

// Keeps every printout it is given, and answers with the outcome and the printers a test sets.
class RecordingPrinter final : public Printer {
public:
    PrintResult print(const Printout& printout) override {
        printed.append(printout);
        return answer;
    }

    PrintResult printLabels(const LabelPrintout& labels) override {
        printedLabels.append(labels);
        return answer;
    }

    QStringList printerNames() const override { return names; }

    QList<Printout> printed;
    QList<LabelPrintout> printedLabels;
    PrintResult answer;
    QStringList names;  // the system's printers, as a test sets them
};
