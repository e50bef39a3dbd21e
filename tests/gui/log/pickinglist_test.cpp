/*
 * Checks the picking list on the main window: issuing all of a stock line adds it to the list,
 * free text lines can be added, and printing asks for the order details before making one
 * printout. Each test writes stock data or sets the list, queues dialog answers on the fixture,
 * then presses buttons and compares the printed lines, the list's contents and where focus lands.
 * Lines sort by their leading location column, so text lines, stored with ZZZZ there, fall below
 * the stock lines.
 */
#include "core/stock/stockline.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class PickingListTest : public WindowFixture {
protected:
    // Issues all of the one line of a new stock code standing in `location`.
    void issueFrom(const char* code, const char* location) {
        // Writes a stock file for `code` holding a single CRLF-ended line (batch B1, description
        // ITEM, quantity 3). Selecting row 0 of the stock line list then picks that line, and
        // issuing all of it adds it to the picking list.
        const QString written = stockline::build(QString::fromLatin1(code), QStringLiteral("B1"),
                                                 QStringLiteral("ITEM"), QStringLiteral("3"),
                                                 QString::fromLatin1(location));
        writeBytes(dataFile(QString::fromLatin1(code)), crlfLines({written}));
        box("stockCodeBox").setText(QString::fromLatin1(code));
        list("stockLineList").setCurrentIndex(list("stockLineList").model()->index(0, 0));
        press("issueAllButton");
    }
};

TEST_F(PickingListTest, PrintsTheSheetInLocationOrderWithTextLinesBelow) {
    // The text line is added before any stock is issued, yet it prints last, because its location
    // column holds ZZZZ, which sorts after A02 and A10.
    dialogs.expectInput(QStringLiteral("Please Enter Your Text:"),
                        QStringLiteral("Add Text Line To Picking List"),
                        QStringLiteral("Call driver, gate 2"), Dialogs::Entry::Plain);
    press("addTextLineButton");
    issueFrom("CODE1", "A10");
    issueFrom("CODE2", "A02");
    // Printing turns the search-pick mode off again, as checked below.
    window.state().setSearchPickActive(true);
    dialogs.expectInput(QStringLiteral("Picking List Details:"), QStringLiteral("Enter Details"),
                        QStringLiteral("ORDER 77"), Dialogs::Entry::Plain);
    press("printPickListButton");
    EXPECT_FALSE(window.state().searchPickActive());
    ASSERT_EQ(printer.printed.size(), 1);
    // Each printed line is prefixed "B|" when bold, so the comparison also checks which lines are
    // bold: the order line, the blank under it and the tick instruction.
    QStringList printed;
    for (const Printout::Line& line : printer.printed[0].lines)
        printed.append((line.bold ? QStringLiteral("B|") : QStringLiteral(" |")) + line.text);
    // Location, code and batch columns are 12 wide; the description takes "ITEM" plus 37 spaces,
    // and the quantity "3" is padded to 9.
    const QString item = QStringLiteral("B1          ITEM") + QString(37, u' ');
    EXPECT_EQ(printed,
              (QStringList{
                  QStringLiteral(" |                                    PICKING LIST"),
                  QStringLiteral(" |"), QStringLiteral("B|   PICKING LIST FOR ORDER 77"),
                  QStringLiteral("B|"),
                  QStringLiteral("B|   PLEASE TICK QUANTITY WHEN PICKED AND ENSURE ALL CARRIER "
                                 "DETAILS ARE COMPLETED"),
                  QStringLiteral(" |"),
                  QStringLiteral(" |Loc         Part No.    Batch       Description                "
                                 "              Qty"),
                  QStringLiteral(" |"),
                  QStringLiteral(" |A02         CODE2       ") + item + QStringLiteral("3        "),
                  QStringLiteral(" |"),
                  QStringLiteral(" |A10         CODE1       ") + item + QStringLiteral("3        "),
                  QStringLiteral(" |"), QStringLiteral(" |ZZZZ        Call driver, gate 2"),
                  QStringLiteral(" |")}));
    EXPECT_EQ(printer.printed[0].fontSize, 11);
    // All three lines stay in the list after printing, with the text line selected.
    EXPECT_EQ(list("pickingList").selectedLine(),
              QStringLiteral("ZZZZ        Call driver, gate 2"));
    EXPECT_EQ(list("pickingList").count(), 3);
}

TEST_F(PickingListTest, AnEmptyAnswerPrintsNothingAndACancelledTextAddsNothing) {
    // Queued in the order the buttons are pressed, print details first and then the text line; an
    // empty answer to either is treated as cancelled.
    dialogs
        .expectInput(QStringLiteral("Picking List Details:"), QStringLiteral("Enter Details"),
                     QString(), Dialogs::Entry::Plain)
        .expectInput(QStringLiteral("Please Enter Your Text:"),
                     QStringLiteral("Add Text Line To Picking List"), QString(),
                     Dialogs::Entry::Plain);
    press("printPickListButton");
    press("addTextLineButton");
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(list("pickingList").lines().isEmpty());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(PickingListTest, AFailedPrinterLeavesTheListAndClearEmptiesIt) {
    list("pickingList").setLines({QStringLiteral("A01         X")});
    // The failed outcome's detail is added to the standard message after a CRLF.
    printer.answer = {PrintResult::Outcome::Failed, QStringLiteral("The printer stopped.")};
    dialogs
        .expectInput(QStringLiteral("Picking List Details:"), QStringLiteral("Enter Details"),
                     QStringLiteral("D"), Dialogs::Entry::Plain)
        .expectMessage(QStringLiteral("The Printout Could Not Be Printed\r\nThe printer stopped."),
                       QStringLiteral("ORB Error"));
    press("printPickListButton");
    EXPECT_EQ(list("pickingList").lines(), QStringList{QStringLiteral("A01         X")});
    press("clearListButton");
    EXPECT_TRUE(list("pickingList").lines().isEmpty());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(PickingListTest, ShowsALongTextLineWholeWithASidewaysScrollBar) {
    // The window is shown so the list is laid out and the scroll bar's visibility is real.
    window.show();
    // The line is 152 characters long: 18 + 130 + 4.
    const QString longLine =
        QStringLiteral("DELIVER TO GATE 4 ") + QString(130, u'X') + QStringLiteral(" END");
    SortedListBox& picking = list("pickingList");
    picking.setLines({longLine, QStringLiteral("A1          SHORT")});
    const QModelIndex row = picking.model()->index(picking.lines().indexOf(longLine), 0);
    // The row's rectangle must be at least as wide as the whole text, so the line is drawn uncut
    // and the scroll bar reaches the rest.
    EXPECT_GE(picking.visualRect(row).width(), picking.fontMetrics().horizontalAdvance(longLine))
        << "the line would be cut with an ellipsis";
    EXPECT_TRUE(picking.horizontalScrollBar()->isVisible());
    EXPECT_GT(picking.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
