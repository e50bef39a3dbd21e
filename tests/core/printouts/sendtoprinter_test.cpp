#include "core/printouts/sendtoprinter.h"

#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(printer.printed[0].lines, samplePrintout().lines);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(SendToPrinter, SaysWhereThePdfWentWhenNoPrinterIsInstalled) {
    RecordingPrinter printer;
    printer.answer = {PrintResult::Outcome::SavedAsPdf, QStringLiteral("/home/u/Documents/p.pdf")};
    ScriptedDialogs dialogs;
    dialogs.expectMessage(
        QStringLiteral("No Printer Is Installed, The Printout Was Saved As\r\n/home/u/Documents/p.pdf"),
        QStringLiteral("ORB Info"));
    EXPECT_TRUE(sendToPrinter(printer, dialogs, samplePrintout()));
}

TEST(SendToPrinter, ReportsAFailedPrintout) {
    RecordingPrinter printer;
    printer.answer = {PrintResult::Outcome::Failed, QStringLiteral("The printer stopped.")};
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("The Printout Could Not Be Printed\r\nThe printer stopped."),
                          QStringLiteral("ORB Error"));
    EXPECT_FALSE(sendToPrinter(printer, dialogs, samplePrintout()));
}

TEST(WrappedToWidth, GoesOnIndentedAtABlankAndLosesNothing) {
    const struct {
        const char* text;
        int columns;
        QStringList pieces;
    } cases[] = {
        {"short line", 20, {QStringLiteral("short line")}},
        {"exactly twenty chars", 20, {QStringLiteral("exactly twenty chars")}},
        {"A01         BONDED    WET AND DAMAGED", 20,
         {QStringLiteral("A01         BONDED"), QStringLiteral("    WET AND DAMAGED")}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10,
         {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("    KLMNOP"), QStringLiteral("    QRSTUV"),
          QStringLiteral("    WXYZ")}},
        {"trailing blanks                         ", 20, {QStringLiteral("trailing blanks")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrappedToWidth(QString::fromLatin1(c.text), c.columns), c.pieces) << c.text;
}

}  // namespace
