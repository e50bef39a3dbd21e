/*
 * Checks the main window as it is built, with no start-up run first. It covers each named button's
 * caption, tooltip and face colour, the fixed labels, the title and size, the entry boxes' length
 * limits, the tab order, the mode display and the two sorted lists. Every test makes its own
 * MainWindow and finds widgets by object name through child<T>, so renaming a widget breaks these
 * tests first. Only the last test shows the window, because a scroll bar's visibility and range
 * are settled only after the window is on screen and events have run.
 */
#include "gui/window/mainwindow.h"

#include "gui/widgets/sortedlistbox.h"
#include "support/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Face colours are compared exactly against each button's QPalette::Button colour, so a change to
// even one channel fails every row that uses that colour.
const QColor kCyan(192, 255, 255);
const QColor kYellow(255, 255, 192);
const QColor kGreen(192, 255, 192);
const QColor kGrey(192, 192, 192);

// One row of the button table: the object name to look up, the exact caption and tooltip, and the
// face colour, where an invalid QColor() means the face is not checked.
struct ButtonCase {
    const char* name;
    const char* caption;
    const char* tooltip;
    QColor face;
};

class MainWindowButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MainWindowButton, HasItsCaptionTooltipAndFace) {
    MainWindow window;
    // Looking buttons up through QAbstractButton lets the keepBatchCheck check box share the table
    // with the push buttons.
    const QAbstractButton& button = child<QAbstractButton>(window, GetParam().name);
    // Captions are compared character for character, so the leading blank in " Keep Same Batch
    // Number" and the '&' mnemonic marker in "&Next Item" are both part of what is checked.
    EXPECT_EQ(button.text(), QString::fromLatin1(GetParam().caption));
    EXPECT_EQ(button.toolTip(), QString::fromLatin1(GetParam().tooltip));
    // A default-constructed QColor is invalid, so rows such as lockButton and keepBatchCheck skip
    // the colour check and keep whatever palette they have.
    if (GetParam().face.isValid()) {
        EXPECT_EQ(button.palette().color(QPalette::Button), GetParam().face);
    }
}

// The last argument names each generated test after its row's object name, for example
// All/MainWindowButton.addButton; these names must stay unique and valid as identifiers. The
// support and web site buttons expect an empty tooltip.
INSTANTIATE_TEST_SUITE_P(
    All, MainWindowButton,
    ::testing::Values(
        ButtonCase{"modeStatusButton", "Mode Status", "Change The Current Mode", kGrey},
        ButtonCase{"lockButton", "Lock System", "Prevent Unauthorised Use", QColor()},
        ButtonCase{"keepBatchCheck", " Keep Same Batch Number",
                   "Check This To Use Same Batch Number On All Items", QColor()},
        ButtonCase{"clearDescriptionButton", "Clear Description",
                   "A Stock Code Can Have More Than One Description", kCyan},
        ButtonCase{"addButton", "Add to Stock", "Adds A New Item To Stock", kCyan},
        ButtonCase{"addSameButton", "Add Same",
                   "Use This To Add Items Containing The Same Stock And Qty", kCyan},
        ButtonCase{"amendButton", "Amend Stock", "Amend Qty - Location Or Both", kCyan},
        ButtonCase{"nextItemButtonUpper", "&Next Item",
                   "Resets The Display Back To Stock Code Entry", kCyan},
        ButtonCase{"searchButton", "Search", "Perform A Search Of All Stock", kCyan},
        ButtonCase{"printStockListButton", "Print Stock List", "Print Out The Stock Item Box",
                   kCyan},
        ButtonCase{"quarantineButton", "Put Stock In Quarantine",
                   "Prohibit Issuing Of A Stock Line", kCyan},
        ButtonCase{"releaseButton", "Remove From Quarantine", "Allow Stock To Be Issued", kCyan},
        ButtonCase{"issueButton", "Issue Stock", "Issue Part Stock", kYellow},
        ButtonCase{"issueAllButton", "Issue All", "Issue All From The Selected Line", kYellow},
        ButtonCase{"nextItemButtonLower", "&Next Item",
                   "Resets The Display Back To Stock Code Entry", kYellow},
        ButtonCase{"viewLogButton", "View EOD", "View Todays Transactions", kCyan},
        ButtonCase{"addTextLineButton", "Add Text Line", "Add Text To The Bottom Of Picking List",
                   kYellow},
        ButtonCase{"printPickListButton", "Print Pick List", "Print Out The Current Picking List",
                   kYellow},
        ButtonCase{"clearListButton", "Clear List", "Clears The Picking List Box", kYellow},
        ButtonCase{"quickHelpButton", "Quick Help", "Quick Reference Guide", kGreen},
        ButtonCase{"showTotalStockLinesButton", "Show Total Stock Lines",
                   "Displays The Number Of Different Stock Items", kGreen},
        ButtonCase{"printStockSheetOptionsButton", "Print Stock Sheet Options",
                   "Use For PPI / Stock Take Purposes", kGreen},
        ButtonCase{"printCompleteStockListButton", "Print Complete Stock List",
                   "Print By Stock Code", kGreen},
        ButtonCase{"printEndOfDayReportButton", "Print End Of Day Report",
                   "Print Todays Transactions", kGreen},
        ButtonCase{"backupAndExitButton", "BackUp Files And Exit", "Run Autobackup And Exit",
                   kGreen},
        ButtonCase{"supportButton", "Support", "", kGreen},
        ButtonCase{"webSiteButton", "Web Site", "", kGreen}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(MainWindow, HasItsCaptionSizeLabelsAndEntryLimits) {
    MainWindow window;
    // Text comparisons in this test are exact, so the trailing blank in the locationBox tooltip
    // and the four leading blanks in the mode display both count.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RADU2.0.170704"));
    EXPECT_EQ(window.size(), QSize(765, 458));
    EXPECT_EQ(child<QLabel>(window, "titleLabel").text(), QStringLiteral("ORB Random Storage"));
    EXPECT_TRUE(child<QLabel>(window, "titleLabel").font().bold());
    EXPECT_EQ(child<QLabel>(window, "statusHeading").text(), QStringLiteral("Status >"));
    EXPECT_EQ(child<QLabel>(window, "statusHeading").toolTip(),
              QStringLiteral("Scroll Right To View Quarantine Info"));
    // A new window shows full mode and a total of zero before any mode change or stock line.
    EXPECT_EQ(child<QLineEdit>(window, "modeDisplay").text(), QStringLiteral("    Full Mode"));
    EXPECT_EQ(child<QLineEdit>(window, "totalDisplay").text(), QStringLiteral("Total: 0"));

    struct Box {
        const char* name;
        int maxLength;
        const char* tooltip;
    };
    for (const Box& box :
         {Box{"stockCodeBox", 10, "Max 10 Characters"}, Box{"batchBox", 10, "Max 10 Characters"},
          Box{"descriptionBox", 40, "Max 40 Characters"}, Box{"quantityBox", 6, "Max 6 Characters"},
          Box{"locationBox", 10, "Max 10 Characters "}}) {
        const QLineEdit& edit = child<QLineEdit>(window, box.name);
        // Streaming box.name into the failure message tells which of the five boxes failed,
        // because every pass of the loop reports the same source line.
        EXPECT_EQ(edit.maxLength(), box.maxLength) << box.name;
        EXPECT_EQ(edit.toolTip(), QString::fromLatin1(box.tooltip)) << box.name;
    }
    EXPECT_EQ(child<SortedListBox>(window, "stockLineList").toolTip(),
              QStringLiteral("Select Items To Issue"));
    EXPECT_EQ(child<SortedListBox>(window, "pickingList").toolTip(),
              QStringLiteral("Items Issued"));
    // Geometry is fixed in pixels relative to the window: the stock line list is 102 high at y
    // 144, the picking list is 88 high at y 312, and both are 665 wide.
    EXPECT_EQ(child<SortedListBox>(window, "stockLineList").geometry(), QRect(8, 144, 665, 102));
    EXPECT_EQ(child<SortedListBox>(window, "pickingList").geometry(), QRect(8, 312, 665, 88));
}

TEST(MainWindow, ModeDisplayShowsTheModeWithFourLeadingBlanks) {
    MainWindow window;
    // The display is read straight after setMode with no events processed in between, so this
    // checks that the display follows the state synchronously.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    EXPECT_EQ(child<QLineEdit>(window, "modeDisplay").text(), QStringLiteral("    View Only"));
    window.state().setMode(WorkstationState::Mode::Full);
    EXPECT_EQ(child<QLineEdit>(window, "modeDisplay").text(), QStringLiteral("    Full Mode"));
}

TEST(MainWindow, TabOrderStartsWithTheEntryPanel) {
    // Walks Qt's focus chain from the stock code box, skips widgets whose policy lacks Tab focus,
    // and records the first twelve that have it. The window is never shown, so this checks the
    // chain as set up rather than live focus moves.
    MainWindow window;
    QStringList order;
    QWidget* widget = &child<QWidget>(window, "stockCodeBox");
    for (int i = 0; i < 12; ++i) {
        order.append(widget->objectName());
        // The do-while always advances at least once, so the same widget is never recorded twice
        // in a row. With fewer than twelve tabbable widgets the chain would wrap back to the start
        // and repeat names, failing the comparison.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
    }
    // nextItemButtonLower ends the expected run, while nextItemButtonUpper is not among the first
    // twelve stops.
    EXPECT_EQ(order, (QStringList{QStringLiteral("stockCodeBox"), QStringLiteral("batchBox"),
                                  QStringLiteral("clearDescriptionButton"),
                                  QStringLiteral("descriptionBox"), QStringLiteral("quantityBox"),
                                  QStringLiteral("locationBox"), QStringLiteral("addButton"),
                                  QStringLiteral("addSameButton"), QStringLiteral("amendButton"),
                                  QStringLiteral("issueButton"), QStringLiteral("issueAllButton"),
                                  QStringLiteral("nextItemButtonLower")}));
}

TEST(MainWindow, ListsKeepTheirLinesInCaseInsensitiveOrder) {
    MainWindow window;
    SortedListBox& list = child<SortedListBox>(window, "stockLineList");
    // Sorting ignores case and compares character by character, not by number. "a02" sorts before
    // "a1" because '0' < '1', and "a1" sorts before "A10" because it is a prefix of it. Lines that
    // differ only in case keep the order they were added: "a1" goes in before "A1" and stays ahead
    // of it.
    list.setLines(
        {QStringLiteral("b2"), QStringLiteral("A10"), QStringLiteral("a02"), QStringLiteral("B1")});
    list.addLine(QStringLiteral("a1"));
    list.addLine(QStringLiteral("A1"));
    EXPECT_EQ(list.lines(),
              (QStringList{QStringLiteral("a02"), QStringLiteral("a1"), QStringLiteral("A1"),
                           QStringLiteral("A10"), QStringLiteral("B1"), QStringLiteral("b2")}));
}

TEST(MainWindow, StockLineListScrollsSidewaysOverThreeThousandPixels) {
    MainWindow window;
    // The window is shown and events are processed so that the scroll bar gets its real state; on
    // a hidden window isVisible() is false.
    window.show();
    SortedListBox& list = child<SortedListBox>(window, "stockLineList");
    list.addLine(QStringLiteral("ABC         B1          WIDGET"));
    QApplication::processEvents();
    const QScrollBar* scroll = list.horizontalScrollBar();
    EXPECT_TRUE(scroll->isVisible());
    // Maximum plus viewport width is the full scrollable width, and it comes to 3000 even for this
    // short line. For example, a 661-pixel viewport would give a maximum of 2339.
    EXPECT_EQ(scroll->maximum() + list.viewport()->width(), 3000);
}

}  // namespace
