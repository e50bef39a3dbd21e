/*
 * Checks sendToPrinter's three outcomes with a recording printer and scripted dialogs. A plain
 * print returns true and shows nothing. A PDF save returns true after an info message naming the
 * file. A failure returns false after an error message carrying the printer's own text.
 */
#include "core/printouts/sendtoprinter.h"

#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

namespace {

// Built afresh on each call so the printed lines can be compared with a separate, equal printout:
// a bold title, an empty line and a plain line.
Printout samplePrintout() {
    Printout printout;
    printout.name = QStringLiteral("Picking List");
    printout.add(QStringLiteral("PICKING LIST"), true);
    printout.addEmpty();
    printout.add(QStringLiteral("A02         ABC"));
    return printout;
}

TEST(SendToPrinter, PrintsWithoutAWord) {
    RecordingPrinter printer;
    ScriptedDialogs dialogs;
    EXPECT_TRUE(sendToPrinter(printer, dialogs, samplePrintout()));
    ASSERT_EQ(printer.printed.size(), 1);
    // The printer got the printout's lines as built, and no dialog appeared.
    EXPECT_EQ(printer.printed[0].lines, samplePrintout().lines);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(SendToPrinter, SaysWhereThePdfWentWhenNoPrinterIsInstalled) {
    RecordingPrinter printer;
    printer.answer = {PrintResult::Outcome::SavedAsPdf, QStringLiteral("/home/u/Documents/p.pdf")};
    ScriptedDialogs dialogs;
    dialogs.expectMessage(
        QStringLiteral(
            "No Printer Is Installed, The Printout Was Saved As\r\n/home/u/Documents/p.pdf"),
        QStringLiteral("ORB Info"));
    // A PDF save still counts as printed, so true comes back after the message.
    EXPECT_TRUE(sendToPrinter(printer, dialogs, samplePrintout()));
}

TEST(SendToPrinter, ReportsAFailedPrintout) {
    RecordingPrinter printer;
    printer.answer = {PrintResult::Outcome::Failed, QStringLiteral("The printer stopped.")};
    ScriptedDialogs dialogs;
    dialogs.expectMessage(
        QStringLiteral("The Printout Could Not Be Printed\r\nThe printer stopped."),
        QStringLiteral("ORB Error"));
    // The printer's failure text follows the heading after a CRLF, under the error title.
    EXPECT_FALSE(sendToPrinter(printer, dialogs, samplePrintout()));
}

}  // namespace
