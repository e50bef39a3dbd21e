/*
 * Exercises label printing at two levels. sendLabelsToPrinter checks every barcode on every label
 * before the whole printout reaches the printer, then reports a PDF or a failure through the
 * dialogs. workstationlabels::print reads the workstation's stored label settings and sends the
 * labels to the stored printer from the stored next label on. It then writes back where the next
 * run starts. A recording printer, scripted dialogs and a temporary install let each test check
 * what was sent, what was said and what was kept.
 */
#include "core/labels/labelprintout.h"
#include "core/ports/services.h"
#include "core/printouts/sendtoprinter.h"
#include "core/printouts/workstationlabels.h"
#include "core/settings/labelsettings.h"
#include "core/sys/filesystem.h"

#include "support/fixedclock.h"
#include "support/recordingdesktop.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

namespace {

// A barcode item carrying the field name that refusal messages quote, such as "Stock Code".
LabelItem barcode(const QString& what, const QString& text) {
    LabelItem item{LabelItem::Kind::Barcode, text};
    item.what = what;
    return item;
}

// A roll printout whose paper size repeats the label's own width and height.
LabelPrintout onRoll(double widthMm, double heightMm, const QList<Label>& labels) {
    return {QStringLiteral("Pallet Label"),
            {LabelPaper::Kind::Roll, widthMm, heightMm, 1, 1, widthMm, heightMm},
            labels};
}

// A label that prints: its barcode is mixed case, and its text item may hold a euro sign because
// that sign is not in a barcode.
const Label kFine{{barcode(QStringLiteral("Stock Code"), QStringLiteral("AbC123")),
                   LabelItem{LabelItem::Kind::Text, QStringLiteral("BLUE WIDGET \u20AC5")}}};

// A label no scanner would read is refused before anything prints, though the labels before it
// are fine: half a run of labels is worse than none.
TEST(SendLabels, RefusesALabelThatCannotBeReadAndPrintsNothing) {
    struct Case {
        LabelPrintout labels;
        QString message;
    };
    // "ABCDEFGHIJ" is 165 modules with its quiet zones: 41.25 mm at the narrowest module.
    const Case cases[] = {
        {onRoll(
             62, 29,
             {kFine, Label{{barcode(QStringLiteral("Stock Code"), QStringLiteral("AB\u20AC1"))}}}),
         QStringLiteral("The Character \"\u20AC\" In Stock Code \"AB\u20AC1\" Cannot Be Printed In "
                        "A Barcode")},
        {onRoll(62, 29,
                {Label{{barcode(QStringLiteral("Location"), QStringLiteral("CAF\u00C9"))}}}),
         QStringLiteral(
             "The Character \"\u00C9\" In Location \"CAF\u00C9\" Cannot Be Printed In A Barcode")},
        {onRoll(
             41.2, 20,
             {kFine, Label{{barcode(QStringLiteral("Stock Code"), QStringLiteral("ABCDEFGHIJ"))}}}),
         QStringLiteral("Stock Code \"ABCDEFGHIJ\" Is Too Long For A 41.2 x 20 mm Label")},
        {onRoll(62, 29, {Label{{barcode(QStringLiteral("Batch"), QString())}}}),
         QStringLiteral("Batch \"\" Cannot Be Printed As A Barcode")},
    };
    // Each case fails before anything prints: the message is shown under "Info", false is returned
    // and the printer receives nothing, even where a fine label comes first. In the third case
    // 41.2 mm falls short of the 41.25 mm the symbol needs, and an empty batch has a message of
    // its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        RecordingPrinter printer;
        ScriptedDialogs dialogs;
        dialogs.expectMessage(c.message, QStringLiteral("Info"));
        EXPECT_FALSE(sendLabelsToPrinter(printer, dialogs, c.labels));
        EXPECT_TRUE(printer.printedLabels.isEmpty());
    }
}

TEST(SendLabels, PrintsTheNarrowestSymbolThatStillFits) {
    RecordingPrinter printer;
    ScriptedDialogs dialogs;
    // 41.25 mm is 165 modules at 0.25 mm each, exactly enough, so the label prints and no dialog
    // is shown.
    const LabelPrintout labels = onRoll(
        41.25, 20, {Label{{barcode(QStringLiteral("Stock Code"), QStringLiteral("ABCDEFGHIJ"))}}});
    EXPECT_TRUE(sendLabelsToPrinter(printer, dialogs, labels));
    EXPECT_EQ(printer.printedLabels, QList<LabelPrintout>{labels});
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Where the labels went is told as for any printout.
TEST(SendLabels, ReportsAPdfOrAFailureAsOtherPrintoutsDo) {
    struct Case {
        PrintResult answer;
        QString message;
        QString title;
        bool exists;
    };
    // A PDF counts as printed, so true is returned after an info message naming the file. A
    // failure returns false after an error message carrying the printer's text. In both cases the
    // labels reached the printer once.
    const Case cases[] = {
        {{PrintResult::Outcome::SavedAsPdf, QStringLiteral("/home/u/Documents/l.pdf")},
         QStringLiteral(
             "No Printer Is Installed, The Printout Was Saved As\r\n/home/u/Documents/l.pdf"),
         QStringLiteral("ORB Info"),
         true},
        {{PrintResult::Outcome::Failed, QStringLiteral("The printer stopped.")},
         QStringLiteral("The Printout Could Not Be Printed\r\nThe printer stopped."),
         QStringLiteral("ORB Error"),
         false},
    };
    for (const Case& c : cases) {
        RecordingPrinter printer;
        printer.answer = c.answer;
        ScriptedDialogs dialogs;
        dialogs.expectMessage(c.message, c.title);
        EXPECT_EQ(sendLabelsToPrinter(printer, dialogs, onRoll(62, 29, {kFine})), c.exists);
        EXPECT_EQ(printer.printedLabels.size(), 1);
    }
}

// A sheet is used up label by label: labels go from the workstation's next label on, to its
// printer, and the place after them is kept for the next ones, the first of a fresh sheet after a
// full one. Labels that never existed, or went on a paper other than the one kept, keep nothing.
TEST(WorkstationLabels, StartAtTheNextLabelAndKeepThePlaceAfterThem) {
    // The first sheet holds 3 × 8 = 24 labels. From 23, one label leaves 24 next, and from 24 the
    // next is place 1 of a fresh sheet. From 23, 27 labels fill places 23–24, a whole sheet, and
    // place 1 of a third sheet, leaving 2.
    const LabelPaper a4{LabelPaper::Kind::Sheet, 70, 37, 3, 8, 210, 297};
    const LabelPaper letter{LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4};
    const QString zebra = QStringLiteral("zebra-zd420");
    const QString pdfSaved =
        QStringLiteral("No Printer Is Installed, The Printout Was Saved As\r\n/home/u/l.pdf");
    const QString failed = QStringLiteral("The Printout Could Not Be Printed\r\n/home/u/l.pdf");
    struct Case {
        const char* what;
        LabelSettings stored;
        LabelPaper shown;  // the paper the labels are made for
        int labels;
        PrintResult::Outcome outcome;
        // What print returns; nullopt where the print failed.
        std::optional<int> next;
        // The nextLabel stored after the run.
        int kept;
        QString message = {};
        QString title = {};
    };
    // A PDF keeps the place as a print does (5 + 2 = 7), while a failure returns nothing and keeps
    // 5. Labels made for a paper other than the stored one return 7 but keep 5. A roll keeps 1
    // however many labels went.
    const Case cases[] = {
        {"one label", {a4, false, zebra, 23}, a4, 1, PrintResult::Outcome::Printed, 24, 24},
        {"the last of a sheet", {a4, false, zebra, 24}, a4, 1, PrintResult::Outcome::Printed, 1, 1},
        {"past a sheet's end", {a4, false, zebra, 23}, a4, 27, PrintResult::Outcome::Printed, 2, 2},
        {"as a PDF",
         {a4, false, zebra, 5},
         a4,
         2,
         PrintResult::Outcome::SavedAsPdf,
         7,
         7,
         pdfSaved,
         QStringLiteral("ORB Info")},
        {"failed",
         {a4, false, zebra, 5},
         a4,
         2,
         PrintResult::Outcome::Failed,
         std::nullopt,
         5,
         failed,
         QStringLiteral("ORB Error")},
        {"a paper not kept", {a4, false, zebra, 5}, letter, 2, PrintResult::Outcome::Printed, 7, 5},
        {"a roll",
         {rollOfLabels(62, 29), false, zebra, 1},
         rollOfLabels(62, 29),
         3,
         PrintResult::Outcome::Printed,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        // Both calls return an error only on failure, so false means the install folder and its
        // settings were written.
        ASSERT_FALSE(filesystem::makeFolderPath(home.install().path()));
        ASSERT_FALSE(writeLabelSettings(home.install(), c.stored));
        RecordingPrinter printer;
        printer.answer = {c.outcome, QStringLiteral("/home/u/l.pdf")};
        ScriptedDialogs dialogs;
        if (!c.message.isEmpty())
            dialogs.expectMessage(c.message, c.title);
        FixedClock clock;
        RecordingDesktop desktop;
        const Services services{dialogs, printer, clock, desktop, home.install()};

        // The settings passed in differ from the stored ones only in their paper, which is how the
        // case of a paper not kept arises.
        LabelSettings setup = c.stored;
        setup.paper = c.shown;
        const LabelPrintout labels{QStringLiteral("Location Labels"), c.shown,
                                   QList<Label>(c.labels, kFine)};
        EXPECT_EQ(workstationlabels::print(services, labels, setup), c.next);
        // Every case sends to the stored printer from the stored next label, whatever the paper or
        // the outcome.
        LabelPrintout sent = labels;
        sent.printer = zebra;
        sent.startAt = c.stored.nextLabel;
        EXPECT_EQ(printer.printedLabels, QList<LabelPrintout>{sent});
        EXPECT_TRUE(dialogs.allPlayed());
        LabelSettings kept = c.stored;
        kept.nextLabel = c.kept;
        // Of what is stored, only nextLabel may change, and only to kept.
        EXPECT_EQ(readLabelSettings(home.install()).value(), kept);
    }
}

}  // namespace
