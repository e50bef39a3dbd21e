/*
 * Sends a printout to the printer and tells the user the outcome. A PDF saved in place of a
 * printout still counts as success.
 */
#include "platform/printing.h"

bool sendToPrinter(Printer& printer, Dialogs& dialogs, const Printout& printout) {
    const PrintResult result = printer.print(printout);
    switch (result.outcome) {
        case PrintResult::Outcome::Printed:
            return true;
        case PrintResult::Outcome::SavedAsPdf:
            dialogs.inform(
                QStringLiteral("No Printer Is Installed, The Printout Was Saved As\r\n") + result.detail,
                QStringLiteral("ORB Info"));
            return true;
        case PrintResult::Outcome::Failed:
            // A failure breaks out of the switch to the shared error message below and returns
            // false.
            break;
    }
    dialogs.inform(QStringLiteral("The Printout Could Not Be Printed\r\n") + result.detail,
                   QStringLiteral("ORB Error"));
    return false;
}
