#include "core/labels/labelprintout.h"
#include "core/printouts/sendtoprinter.h"

#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

namespace {

LabelItem barcode(const QString& what, const QString& text) {
    LabelItem item{LabelItem::Kind::Barcode, text};
    item.what = what;
    return item;
}

LabelPrintout onRoll(double widthMm, double heightMm, const QList<Label>& labels) {
    return {QStringLiteral("Pallet Label"),
            {LabelPaper::Kind::Roll, widthMm, heightMm, 1, 1, widthMm, heightMm},
            labels};
}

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

}  // namespace
