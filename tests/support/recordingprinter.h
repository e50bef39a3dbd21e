#pragma once

#include "core/labels/labelprintout.h"
#include "core/printouts/printout.h"

#include <QList>

// Keeps every printout it is given, and answers with the outcome a test sets.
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

    QList<Printout> printed;
    QList<LabelPrintout> printedLabels;
    PrintResult answer;
};
