// Lists saved from the real windows: where the file chooser opens, what the user is told, and
// what a spreadsheet reader finds in the file.
#include "core/stock/stockline.h"
#include "core/text/textformat.h"
#include "gui/log/eodviewer.h"
#include "gui/log/historyviewer.h"
#include "gui/reports/stocksheetoptionsdialog.h"
#include "gui/widgets/progressbox.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/sheetreader.h"
#include "support/tempinstall.h"
#include "support/utf8.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Scans the top-level widgets for the first visible one of type T and returns it, which is how a
// test reaches a window that a button press has just opened.
template <class T>
T& openWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return *window;
    // A reference has to be returned, so when no such window is shown the whole test run ends here
    // rather than going on with nothing to return.
    std::abort();
}

// Sends a real left mouse click to the named push button inside the given window, so the button's
// own signal path runs just as it would for a user.
void click(const QWidget& window, const char* button) {
    QTest::mouseClick(&child<QPushButton>(window, button), Qt::LeftButton);
}

class SaveListsTest : public WindowFixture {
protected:
    // Creates the documents folder so the chooser's default path has somewhere to point, then
    // writes two one-line stock files and shows and activates the window so its context menus and
    // focus respond.
    void SetUp() override {
        WindowFixture::SetUp();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The ZED line has a batch with leading zeros that must stay text, and a description
        // starting with "=" that a spreadsheet would read as a formula; the tests below check how
        // each output format keeps both.
        writeBytes(dataFile(u8("ZED")),
                   crlfLines({stockline::build(u8("ZED"), u8("000123"), u8("=cmd|' /C calc'!A0"),
                                               u8("7"), u8("b10"))}));
        // AB100 has a fractional quantity and a description with characters outside ASCII, so the
        // saved files show whether they keep those characters.
        writeBytes(dataFile(u8("AB100")),
                   crlfLines({stockline::build(u8("AB100"), u8("B1"), u8("CAFÉ € ‘Q’ ß"), u8("2.5"),
                                               u8("a02"))}));
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Where the chooser opens: the documents folder, and the list's dated name.
    static QString offered(const char* name) {
        // Builds the path the chooser is expected to suggest: the documents folder, the list's
        // base name, the date the log rows also show, and ".xlsx". For example,
        // offered("stock-list") ends in "/stock-list-2026-12-12.xlsx".
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
               u8(name) + u8("-2026-12-12.xlsx");
    }
    // This is the path the scripted chooser returns. A name with a folder part, such as
    // "gone/stock.xlsx", points into a subfolder of the temporary folder that was never created.
    QString saved(const char* name) const { return out.filePath(u8(name)); }
    // Reads the saved file back through readSheetBack and keeps its "rows" array. Each row is an
    // array of cell objects.
    QJsonArray rowsOf(const char* name) const {
        return readSheetBack(saved(name))[QStringLiteral("rows")].toArray();
    }
    // The rows of a .xlsx as text, the way the .csv has them; numbers as JSON numbers.
    QJsonArray values(const char* name, int row) const {
        // Only each cell's "value" is kept, so a row can be compared with a plain array; an empty
        // cell is matched by {} in the expected arrays.
        QJsonArray values;
        for (const QJsonValue& cell : rowsOf(name)[row].toArray())
            values.append(cell[QStringLiteral("value")]);
        return values;
    }

    // Every saved file goes in this folder, so a test can check it stays empty; QTemporaryDir
    // removes it and its contents when the fixture is destroyed.
    QTemporaryDir out;
};

TEST_F(SaveListsTest, TheCompleteStockListIsSavedFromTheContextMenuAndTheScreenIsLeftAlone) {
    // Dialogs are scripted in the order they must appear. The chooser must show this title and
    // default path and then returns the saved path; after that, an Info message must name the
    // file.
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Full Stock List"), offered("stock-list"),
                            saved("stock.xlsx"))
        .expectMessage(u8("Full Stock List Saved As ") + saved("stock.xlsx"), u8("Info"));
    chooseFromContextMenu("stockLineList", u8("Save Complete Stock List As..."));
    EXPECT_TRUE(dialogs.allPlayed());
    // The complete list is built from the stock files, not from the on-screen list. The on-screen
    // list stays empty because no stock code was entered.
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    // Row 1 is AB100 because rows are ordered by stock code. The stored "a02" comes out as "A02",
    // and the quantity 2.5 is a number. The description stays text, and so does ZED's "=CMD..." on
    // row 2 together with the batch "000123".
    EXPECT_EQ(values("stock.xlsx", 1),
              (QJsonArray{u8("AB100"), u8("B1"), u8("CAFÉ € ‘Q’ ß"), 2.5, u8("A02"), {}}));
    EXPECT_EQ(values("stock.xlsx", 2),
              (QJsonArray{u8("ZED"), u8("000123"), u8("=CMD|' /C CALC'!A0"), 7, u8("B10"), {}}));
    // Row 3 is the total row, and its quantity cell carries the computed sum 2.5 + 7 = 9.5.
    EXPECT_EQ(rowsOf("stock.xlsx")[3][3][QStringLiteral("computed")].toDouble(), 9.5);
}

// The stock files hold the old code page's bytes; the .csv has the same characters in UTF-8.
TEST_F(SaveListsTest, TheShownLinesAsCsvKeepTheirCharactersAndAFormulaStaysText) {
    // Typing the code lists only that code's lines, and Save List As writes just those.
    type("stockCodeBox", u8("AB100"));
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Goods Stock List"), offered("count-sheet"),
                            saved("ab100.csv"))
        .expectMessage(u8("Goods Stock List Saved As ") + saved("ab100.csv"), u8("Info"));
    chooseFromContextMenu("stockLineList", u8("Save List As..."));
    // The .csv puts Location before Stock Code, writes the quantity as the text "2.5" and adds an
    // empty "Actual" column. This differs from the complete list's column order.
    EXPECT_EQ(rowsOf("ab100.csv")[1].toArray(),
              strings({"A02", "AB100", "B1", "CAFÉ € ‘Q’ ß", "2.5", ""}));

    // The box is cleared first so that the typed code replaces AB100 instead of being appended to
    // it.
    box("stockCodeBox").clear();
    type("stockCodeBox", u8("ZED"));
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Goods Stock List"), offered("count-sheet"),
                            saved("count.csv"))
        .expectMessage(u8("Goods Stock List Saved As ") + saved("count.csv"), u8("Info"));
    chooseFromContextMenu("stockLineList", u8("Save List As..."));
    // In the .csv the description that starts with "=" gets a leading apostrophe, so a spreadsheet
    // shows it as text instead of running it.
    EXPECT_EQ(rowsOf("count.csv"),
              (QJsonArray{
                  strings({"Location", "Stock Code", "Batch", "Description", "Quantity", "Actual"}),
                  strings({"B10", "ZED", "000123", "'=CMD|' /C CALC'!A0", "7", ""})}));
}

TEST_F(SaveListsTest, CancelInTheChooserSavesNothingAndAnEmptyListIsNotOffered) {
    // With nothing listed, Save List As only reports that there is nothing to save and never opens
    // the chooser.
    dialogs.expectMessage(u8("There Are No Lines To Save"), u8("Info"));
    chooseFromContextMenu("stockLineList", u8("Save List As..."));
    // An empty result path plays the part of Cancel. No message is scripted after it, so allPlayed
    // confirms that none was shown.
    dialogs.expectSaveFileName(u8("ORB V2.0 Save Full Stock List"), offered("stock-list"), {});
    chooseFromContextMenu("stockLineList", u8("Save Complete Stock List As..."));
    EXPECT_TRUE(dialogs.allPlayed());
    // Neither the refusal nor the cancelled save may leave a file behind.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(SaveListsTest, AFolderThatCannotBeWrittenIsAnErrorThatNamesIt) {
    // The chosen path lies in a subfolder that does not exist. The error must name that folder
    // with its trailing slash and the system's reason, under the "ORB Error" title.
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Full Stock List"), offered("stock-list"),
                            saved("gone/stock.xlsx"))
        .expectMessage(
            u8("The Folder ") + saved("gone/") +
                u8(" Cannot Be Written To (No such file or directory), Nothing Was Saved"),
            u8("ORB Error"));
    chooseFromContextMenu("stockLineList", u8("Save Complete Stock List As..."));
    EXPECT_TRUE(dialogs.allPlayed());
}

TEST_F(SaveListsTest, ThePickingListIsSavedFromItsOwnContextMenu) {
    // The text line is entered through a plain input dialog that appears when the add-text button
    // is pressed.
    dialogs.expectInput(u8("Please Enter Your Text:"), u8("Add Text Line To Picking List"),
                        u8("CARRIER: DHL"), Dialogs::Entry::Plain);
    press("addTextLineButton");
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Picking List"), offered("picking-list"),
                            saved("pick.csv"))
        .expectMessage(u8("Picking List Saved As ") + saved("pick.csv"), u8("Info"));
    chooseFromContextMenu("pickingList", u8("Save Picking List As..."));
    // The picking list has five columns and no "Actual" column. The text line sits in the
    // Description column, and every other cell is empty.
    EXPECT_EQ(rowsOf("pick.csv"),
              (QJsonArray{strings({"Location", "Stock Code", "Batch", "Description", "Quantity"}),
                          strings({"", "", "", "CARRIER: DHL", ""})}));
}

TEST_F(SaveListsTest, AllLocationsFromTheStockSheetOptions) {
    press("printStockSheetOptionsButton");
    // The options dialog is a separate top-level window, so it is found by its type rather than
    // through the main window.
    auto& options = openWindow<StockSheetOptionsDialog>();
    click(options, "printAllLocationsButton");
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save All Locations"), offered("all-locations"),
                            saved("locations.xlsx"))
        .expectMessage(u8("All Locations Saved As ") + saved("locations.xlsx"), u8("Info"));
    click(options, "saveResultsButton");
    // All Locations has the five columns headed Location, Stock Code, Batch, Description and
    // Quantity, and its quantities are numbers. Rows come in location order: A02 before B10.
    EXPECT_EQ(values("locations.xlsx", 0),
              (QJsonArray{u8("Location"), u8("Stock Code"), u8("Batch"), u8("Description"),
                          u8("Quantity")}));
    EXPECT_EQ(values("locations.xlsx", 1),
              (QJsonArray{u8("A02"), u8("AB100"), u8("B1"), u8("CAFÉ € ‘Q’ ß"), 2.5}));
    EXPECT_EQ(values("locations.xlsx", 2),
              (QJsonArray{u8("B10"), u8("ZED"), u8("000123"), u8("=CMD|' /C CALC'!A0"), 7}));
}

TEST_F(SaveListsTest, TheDaysLogAndABatchTraceFromTheViewers) {
    // The code is typed in lower case and is logged as "ab100". The description and location are
    // written in upper case, as the expected log row shows.
    type("stockCodeBox", u8("ab100"));
    type("batchBox", u8("B4711"));
    box("descriptionBox").setText(u8("blue widgets"));
    type("quantityBox", u8("12"));
    type("locationBox", u8("c11"));
    dialogs.expectMessage(u8("Stock File Updated"), u8("Info"));
    // Adding the stock writes the end-of-day record that both viewers below read.
    press("addButton");

    press("viewLogButton");
    auto& viewer = openWindow<EodViewer>();
    // The log viewer has to show every record before Save has anything to write.
    click(viewer, "viewAllButton");
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save End Of Day Log"), offered("end-of-day-log"),
                            saved("eod.csv"))
        .expectMessage(u8("End Of Day Log Saved As ") + saved("eod.csv"), u8("Info"));
    click(viewer, "saveButton");
    // The end-of-day .csv has twelve columns. The quantity of an addition appears both as
    // "Quantity" and as "Added", and "Issued" and "Amendments" are empty.
    EXPECT_EQ(rowsOf("eod.csv"),
              (QJsonArray{
                  strings({"Date", "Time", "Workstation", "Transaction", "Stock Code", "Batch",
                           "Description", "Location", "Quantity", "Added", "Issued", "Amendments"}),
                  strings({"2026-12-12", "08:30:00", "PACK-1", "Addition To Stock", "ab100",
                           "B4711", "BLUE WIDGETS", "C11", "12", "12", "", ""})}));

    click(viewer, "historyButton");
    auto& history = openWindow<HistoryViewer>();
    // The search text is lower case while the batch is "B4711", and the trace is still expected to
    // find it.
    child<QLineEdit>(history, "historySearchBox").setText(u8("b4711"));
    click(history, "traceBatchButton");
    dialogs
        .expectSaveFileName(u8("ORB V2.0 Save Batch Trace"), offered("batch-trace"),
                            saved("trace.xlsx"))
        .expectMessage(u8("Batch Trace Saved As ") + saved("trace.xlsx"), u8("Info"));
    click(history, "saveButton");
    const QJsonArray rows = rowsOf("trace.xlsx");
    // In the .xlsx the first cell of a data row is typed as a date, while values() still gives it
    // as "2026-12-12".
    EXPECT_EQ(rows[1][0][QStringLiteral("type")].toString(), u8("date"));
    EXPECT_EQ(values("trace.xlsx", 1), (QJsonArray{u8("2026-12-12"),
                                                   u8("08:30:00"),
                                                   u8("PACK-1"),
                                                   u8("Addition To Stock"),
                                                   u8("ab100"),
                                                   u8("B4711"),
                                                   u8("BLUE WIDGETS"),
                                                   u8("C11"),
                                                   12,
                                                   12,
                                                   {},
                                                   {}}));
    // Row 2 is a total row. Its Added cell, column J at index 9, holds a SUBTOTAL(109,...) sum
    // over the data rows, which here is only J2.
    EXPECT_EQ(rows[2][9][QStringLiteral("value")].toString(), u8("=SUBTOTAL(109,J2:J2)"));
}

}  // namespace

namespace {

TEST(ProgressBoxTest, ItsCancelStopsTheSaveAtTheNextStep) {
    ProgressBox progress(u8("Saving Full Stock List......Please Wait."));
    // The first carryOn shows the progress dialog with the given label and the total as its
    // maximum, and it returns true while the save may go on.
    EXPECT_TRUE(progress.carryOn(0, 5000));
    QProgressDialog* shown = nullptr;
    // The dialog is found among the top-level widgets. If there are several matches the last one
    // is kept, and the assert below stops the test before a null pointer is used.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
            shown = dialog;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), u8("ORB V2.0 Please Wait"));
    EXPECT_EQ(shown->labelText(), u8("Saving Full Stock List......Please Wait."));
    EXPECT_EQ(shown->maximum(), 5000);
    // Each later step moves the bar to the step reached, here 1024 of 5000.
    EXPECT_TRUE(progress.carryOn(1024, 5000));
    EXPECT_EQ(shown->value(), 1024);
    // Once the dialog is cancelled, the next carryOn returns false, which tells the saving code to
    // stop at that step.
    shown->cancel();
    EXPECT_FALSE(progress.carryOn(2048, 5000));
}

}  // namespace
