/*
 * Turns a print outcome into the user's messages and a go-on flag, and asks whether the printer is
 * ready.
 */
#include "core/printouts/sendtoprinter.h"

bool reportPrintResult(Dialogs& dialogs, const PrintResult& result) {
    switch (result.outcome) {
        case PrintResult::Outcome::Printed:
            return true;
        // A PDF stands in for the printout, so the caller goes on, but the user is told where it
        // was saved.
        case PrintResult::Outcome::SavedAsPdf:
            dialogs.inform(
                QStringLiteral("No Printer Is Installed, The Printout Was Saved As\r\n") +
                    result.detail,
                messagetitle::orbInfo());
            return true;
        case PrintResult::Outcome::Failed:
            break;
    }
    // Failed ends here, with the reason taken from the detail.
    dialogs.inform(QStringLiteral("The Printout Could Not Be Printed\r\n") + result.detail,
                   messagetitle::orbError());
    return false;
}

bool sendToPrinter(Printer& printer, Dialogs& dialogs, const Printout& printout) {
    return reportPrintResult(dialogs, printer.print(printout));
}

bool printerIsReady(Dialogs& dialogs) {
    return dialogs.message(QStringLiteral("Is The Printer Ready ?"), Dialogs::Buttons::YesNo,
                           messagetitle::info()) == Dialogs::Answer::Yes;
}
