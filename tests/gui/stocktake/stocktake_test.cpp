// A stock take through the real window: figures typed and scanned into the count, the variance
// sheet printed, the corrections applied, and the count kept across a closed window.
#include "gui/stocktake/stocktakewindow.h"
#include "gui/window/workstationstate.h"
#include "core/log/framing/logrecords.h"
#include "core/stock/stockline.h"
#include "core/text/textformat.h"
#include "support/utf8.h"
#include "support/tempinstall.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {


QString line(const char* code, const char* batch, const char* quantity, const char* location) {
    return readFields(stockline::build(u8(code), u8(batch), u8("BOX"), u8(quantity), u8(location))).value(0);
}

class StockTakeWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        writeBytes(dataFile(u8("P1")), crlfLines({line("P1", "B1", "10", "A01"), line("P1", "B2", "5", "A02")}));
        writeBytes(dataFile(u8("P2")), crlfLines({line("P2", "B3", "8", "A03")}));
        window.show();
        QApplication::setActiveWindow(&window);
    }

    StockTakeWindow& open() {
        QApplication::setActiveWindow(&window);
        chooseFromContextMenu("stockLineList", u8("Stock Take..."));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<StockTakeWindow*>(widget); found && found->isVisible()) {
                QApplication::setActiveWindow(found);
                return *found;
            }
        std::abort();
    }

    // Keys as a keyboard or a scanner sends them: to whatever has the focus, ending in Return.
    static void enter(const QString& text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the focus";
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);  // what the window does once the figure is in
    }

    // Lists A01 to A03 and counts 10 (as expected), 7 (2 more) and 0 (missing).
    StockTakeWindow& countAisle() {
        StockTakeWindow& take = open();
        QTest::keyClicks(&child<QLineEdit>(take, "locationsBox"), u8("a0"));
        QTest::keyClick(&child<QLineEdit>(take, "locationsBox"), Qt::Key_Return);
        QApplication::setActiveWindow(&take);  // the wait box of the listing took it
        EXPECT_EQ(child<QTableView>(take, "countTable").model()->rowCount(), 3);
        enter(u8("10"));
        enter(u8("7"));
        enter(u8("0"));
        return take;
    }

    QString cell(const StockTakeWindow& take, int row, int column) {
        const QAbstractItemModel& model = *child<QTableView>(take, "countTable").model();
        return model.index(row, column).data().toString();
    }
};

TEST_F(StockTakeWindowTest, ACountedAisleIsPrintedAndItsDifferencesApplied) {
    StockTakeWindow& take = countAisle();
    EXPECT_EQ(cell(take, 1, 6), u8("+2"));
    EXPECT_EQ(cell(take, 1, 7), u8("MORE"));
    EXPECT_EQ(cell(take, 2, 7), u8("MISSING"));

    QTest::mouseClick(&child<QPushButton>(take, "printVariancesButton"), Qt::LeftButton);
    ASSERT_EQ(printer.printed.size(), 1);
    QStringList printed;
    for (const Printout::Line& l : printer.printed[0].lines)
        printed.append(l.text);
    EXPECT_EQ(printed.mid(printed.indexOf(u8("LOCATIONS COUNTED: A0"))),
              (QStringList{u8("LOCATIONS COUNTED: A0"), {}, u8("12/12/2026"), {},
                           u8("Loc        Part No.   Batch      Description          Expected Counted    Diff"), {},
                           u8("A01        P1         B1         BOX                        10      10       0"),
                           u8("A02        P1         B2         BOX                         5       7      +2 MORE"),
                           u8("A03        P2         B3         BOX                         8       0      -8 MISSING"),
                           {}, u8("Totals By Stock Code"),
                           u8("P1                                                          15      17      +2"),
                           u8("P2                                                           8       0      -8")}));

    dialogs.expectQuestion(u8("Apply 2 Corrections To The Stock Files ?"), u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("2 Corrections Applied"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(fileBytes(dataFile(u8("P1"))), crlfLines({line("P1", "B1", "10", "A01"), line("P1", "B2", "7", "A02")}));
    EXPECT_FALSE(QFile::exists(dataFile(u8("P2"))));
    EXPECT_EQ(fileBytes(dataFile(u8("eod"))),
              transactionlog::record(transactionlog::kAmend, line("P1", "B2", "7", "A02"), u8("08:30:00")) +
                  transactionlog::record(transactionlog::kAmendedToZero, line("P2", "B3", "0", "A03"),
                                         u8("08:30:00")));
    EXPECT_EQ(cell(take, 1, 7), u8("APPLIED"));
}

TEST_F(StockTakeWindowTest, AFigureThatIsNoQuantityIsRefusedAndACountOutlivesItsWindow) {
    StockTakeWindow& take = open();
    QTest::keyClicks(&child<QLineEdit>(take, "locationsBox"), u8("A01-A02"));
    QTest::keyClick(&child<QLineEdit>(take, "locationsBox"), Qt::Key_Return);
    QApplication::setActiveWindow(&take);
    dialogs.expectMessage(u8("Invalid Quantity"), u8("Info"));
    enter(u8("-3"));
    EXPECT_TRUE(dialogs.allPlayed());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    enter(u8("9"));
    EXPECT_EQ(cell(take, 0, 5), u8("9"));
    take.close();
    QApplication::processEvents();

    dialogs.expectQuestion(u8("Continue The Stock Take Of A01-A02 (1 Of 2 Lines Counted) ?"), u8("Info"),
                           Dialogs::Answer::Yes);
    StockTakeWindow& again = open();
    EXPECT_EQ(cell(again, 0, 5), u8("9"));
    EXPECT_EQ(cell(again, 0, 7), u8("LESS"));
}

TEST_F(StockTakeWindowTest, AViewOnlyWorkstationCountsButDoesNotApply) {
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    StockTakeWindow& take = countAisle();
    dialogs.expectMessage(u8("This Workstation Is In View Only Mode"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(fileBytes(dataFile(u8("eod"))), QByteArray());
    EXPECT_TRUE(QFile::exists(dataFile(u8("P2"))));
}

}  // namespace
