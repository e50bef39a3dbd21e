#pragma once

#include "core/ports/dialogs.h"
#include "core/printouts/printout.h"

// Sends a printout to the printer and tells the user what became of it when that is not the
// plain case: saved as a PDF (where no printer is installed), or failed. Returns whether the
// printout exists on paper or as a PDF, so the caller knows whether to go on.
bool sendToPrinter(Printer& printer, Dialogs& dialogs, const Printout& printout);

// The same for labels. A label that cannot be printed readably (a character Code 128 cannot carry,
// a code too long for the label at a module width scanners still read) is refused with a message
// naming it before anything prints, and nothing prints.
bool sendLabelsToPrinter(Printer& printer, Dialogs& dialogs, const LabelPrintout& labels);

// Tells the user what became of a printout, as sendToPrinter does; returns whether it exists on
// paper or as a PDF.
bool reportPrintResult(Dialogs& dialogs, const PrintResult& result);

// Asks "Is The Printer Ready ?" before a long printout; returns whether the user said Yes.
bool printerIsReady(Dialogs& dialogs);
