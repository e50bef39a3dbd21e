#pragma once

#include "core/printouts/printout.h"

#include <QList>

// Keeps every printout it is given, and answers with the outcome a test sets.
class RecordingPrinter final : public Printer {
public:
    PrintResult print(const Printout& printout) override {
        printed.append(printout);
        return answer;
    }

    QList<Printout> printed;
    PrintResult answer;
};
