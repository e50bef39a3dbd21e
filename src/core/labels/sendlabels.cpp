#include "core/labels/labelprintout.h"
#include "core/printouts/sendtoprinter.h"

// Placeholder until the check and the sending of labels land.
bool sendLabelsToPrinter(Printer& printer, Dialogs&, const LabelPrintout& labels) {
    return printer.printLabels(labels).outcome != PrintResult::Outcome::Failed;
}
