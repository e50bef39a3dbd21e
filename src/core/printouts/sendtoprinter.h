#pragma once

#include "core/ports/dialogs.h"
#include "core/printouts/printout.h"

// Sends a printout to the printer and tells the user what became of it when that is not the
// plain case: saved as a PDF (where no printer is installed), or failed. Returns whether the
// printout exists on paper or as a PDF, so the caller knows whether to go on.
bool sendToPrinter(Printer& printer, Dialogs& dialogs, const Printout& printout);

// Asks "Is The Printer Ready ?" before a long printout; returns whether the user said Yes.
bool printerIsReady(Dialogs& dialogs);
