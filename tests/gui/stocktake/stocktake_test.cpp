// A stock take through the real window: figures typed and scanned into the count, the variance
// sheet printed, the corrections applied, and the count kept across a closed window.
#include "core/record/logrecords.h"
#include "core/stock/stockline.h"
#include "core/stocktake/countfile.h"
#include "core/text/textformat.h"
#include "gui/state/workstationstate.h"
#include "gui/stocktake/stocktakewindow.h"
#include "support/tempinstall.h"
#include "support/utf8.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString line(const char* code, const char* batch, const char* quantity, const char* location) {
    return readFields(stockline::build(u8(code), u8(batch), u8("BOX"), u8(quantity), u8(location)))
        .value(0);
}

class StockTakeWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        writeBytes(dataFile(u8("P1")),
                   crlfLines({line("P1", "B1", "10", "A01"), line("P1", "B2", "5", "A02")}));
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

    // Keys as the window system hands them over while the program is busy: queued in the order
    // they came, to reach whatever has the focus once the program looks again.
    static void queueKeys(QWindow* window, const QString& text) {
        for (QChar c : text) {
            const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.unicode());
            const QString typed = c == u'\r' ? QStringLiteral("\r") : QString(c);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, QEvent::KeyPress, key, Qt::NoModifier, typed);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, QEvent::KeyRelease, key, Qt::NoModifier, typed);
        }
    }

    QStringList column(const StockTakeWindow& take, int column) {
        QStringList cells;
        const QAbstractItemModel& model = *child<QTableView>(take, "countTable").model();
        for (int row = 0; row < model.rowCount(); ++row)
            cells.append(model.index(row, column).data().toString());
        return cells;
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
    EXPECT_EQ(
        printed.mid(printed.indexOf(u8("LOCATIONS COUNTED: A0"))),
        (QStringList{
            u8("LOCATIONS COUNTED: A0"),
            {},
            u8("12/12/2026"),
            {},
            u8("Loc        Part No.   Batch      Description          Expected Counted    Diff"),
            {},
            u8("A01        P1         B1         BOX                        10      10       0"),
            u8("A02        P1         B2         BOX                         5       7      +2 "
               "MORE"),
            u8("A03        P2         B3         BOX                         8       0      -8 "
               "MISSING"),
            {},
            u8("Totals By Stock Code"),
            u8("P1                                                          15      17      +2"),
            u8("P2                                                           8       0      -8")}));

    dialogs
        .expectQuestion(u8("Apply 2 Corrections To The Stock Files ?\r\n1 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("2 Corrections Applied"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(fileBytes(dataFile(u8("P1"))),
              crlfLines({line("P1", "B1", "10", "A01"), line("P1", "B2", "7", "A02")}));
    EXPECT_FALSE(QFile::exists(dataFile(u8("P2"))));
    EXPECT_EQ(
        fileBytes(dataFile(u8("eod"))),
        transactionlog::record(transactionlog::kAmend, line("P1", "B2", "7", "A02"), u8("08:30:00"),
                               u8("PACK-1")) +
            transactionlog::record(transactionlog::kAmendedToZero, line("P2", "B3", "0", "A03"),
                                   u8("08:30:00"), u8("PACK-1")));
    EXPECT_EQ(cell(take, 1, 7), u8("APPLIED"));
}

TEST_F(StockTakeWindowTest, AFigureThatIsNoQuantityIsRefusedAndACountOutlivesItsWindow) {
    StockTakeWindow& take = open();
    QTest::keyClicks(&child<QLineEdit>(take, "locationsBox"), u8("A01-A02"));
    QTest::keyClick(&child<QLineEdit>(take, "locationsBox"), Qt::Key_Return);
    QApplication::setActiveWindow(&take);
    // A pallet label scanned into a figure by mistake: told in the window, no box to take the
    // next scan's Return, and the next scan's figure lands where it should.
    enter(u8("P123ABC"));
    EXPECT_EQ(child<QLabel>(take, "countStatus").text(), u8("Invalid Quantity: P123ABC"));
    EXPECT_EQ(cell(take, 0, 5), QString());
    enter(u8("9"));
    EXPECT_EQ(cell(take, 0, 5), u8("9"));
    EXPECT_EQ(child<QLabel>(take, "countStatus").text(), QString());
    take.close();
    QApplication::processEvents();

    dialogs.expectQuestion(u8("Continue The Stock Take Of A01-A02 (1 Of 2 Lines Counted) ?"),
                           u8("Info"), Dialogs::Answer::Yes);
    StockTakeWindow& again = open();
    EXPECT_EQ(cell(again, 0, 5), u8("9"));
    EXPECT_EQ(cell(again, 0, 7), u8("LESS"));
    // The keyboard is where a fresh count puts it: the next scan is the next line's figure.
    EXPECT_EQ(QApplication::focusWidget(), &child<QTableView>(again, "countTable"));
    enter(u8("6"));
    EXPECT_EQ(cell(again, 1, 5), u8("6"));
    EXPECT_EQ(child<QLineEdit>(again, "locationsBox").text(), u8("A01-A02"));
    // Listing again would throw the figures away: asked with No as the default.
    dialogs.expectMessage(u8("Discard The Figures Counted So Far ?"), u8("Info"),
                          Dialogs::Answer::No, Dialogs::Buttons::YesNoDefaultNo);
    QTest::keyClick(&child<QLineEdit>(again, "locationsBox"), Qt::Key_Return);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(cell(again, 1, 5), u8("6"));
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

// Figures scanned fast while the program lists 200 lines: every Return ends its figure, none run
// together, each lands on its own line in turn.
TEST_F(StockTakeWindowTest, ABurstOfFiguresScannedWhileTheCountIsListedLandsFigureByFigure) {
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(
            line("P9", "B", "5", qPrintable(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')))));
    writeBytes(dataFile(u8("P9")), crlfLines(lines));
    StockTakeWindow& take = open();
    QTest::keyClicks(&child<QLineEdit>(take, "locationsBox"), u8("C"));
    QString burst;
    QStringList figures;
    for (int i = 0; i < 200; ++i) {
        figures.append(QString::number(i % 7 == 0 ? 47 : i % 10));
        burst += figures.last() + u'\r';
    }
    // The listing's Return, then the burst, all queued before the program looks at any of them.
    queueKeys(take.windowHandle(), u8("\r") + burst);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(column(take, 5), figures);
}

// A count applied at one workstation and then, the same count, at a second: the second finds the
// files changed since it counted and corrects nothing twice; its lines are listed again in place.
TEST_F(StockTakeWindowTest, TheSameCountAppliedAtASecondWorkstationCorrectsNothingTwice) {
    StockTakeWindow& take = countAisle();
    const QByteArray countAtSecond = fileBytes(home.install().stockTake());
    dialogs
        .expectQuestion(u8("Apply 2 Corrections To The Stock Files ?\r\n1 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("2 Corrections Applied"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    take.close();
    QApplication::processEvents();
    const QByteArray stock = fileBytes(dataFile(u8("P1")));
    const QByteArray log = fileBytes(dataFile(u8("eod")));

    writeBytes(home.install().stockTake(), countAtSecond);
    dialogs.expectQuestion(u8("Continue The Stock Take Of A0 (3 Of 3 Lines Counted) ?"), u8("Info"),
                           Dialogs::Answer::Yes);
    StockTakeWindow& second = open();
    dialogs
        .expectQuestion(u8("Apply 2 Corrections To The Stock Files ?\r\n1 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("0 Corrections Applied\r\n2 Lines Were Left As They Are, Changed Since "
                          "They Were Counted; "
                          "Their Lines Are Listed Again As They Stand, To Be Counted Where Marked "
                          "RECOUNT:\r\n") +
                           line("P1", "B2", "5", "A02") + u8("\r\n") + line("P2", "B3", "8", "A03"),
                       u8("Info"));
    QTest::mouseClick(&child<QPushButton>(second, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(fileBytes(dataFile(u8("P1"))), stock);
    EXPECT_FALSE(QFile::exists(dataFile(u8("P2"))));
    EXPECT_EQ(fileBytes(dataFile(u8("eod"))), log);
    // Listed again where they stand, every line of the code to be counted again in place: A02
    // now holds 7; A03 is gone.
    EXPECT_EQ(column(second, 0), (QStringList{u8("A01"), u8("A02")}));
    EXPECT_EQ(column(second, 4), (QStringList{u8("10"), u8("7")}));
    EXPECT_EQ(column(second, 5), (QStringList{QString(), QString()}));
    EXPECT_EQ(column(second, 7), (QStringList{u8("RECOUNT"), u8("RECOUNT")}));
}

// A kill during Apply Corrections leaves a line marked pending with nothing written: the next
// apply makes it, once.
TEST_F(StockTakeWindowTest, ACorrectionCutShortByAKillIsMadeOnceOnTheNextApply) {
    StockTakeWindow& take = countAisle();
    take.close();
    QApplication::processEvents();
    ASSERT_FALSE(
        stocktake::markKeptLine(home.install(), 1, stocktake::Mark::Pending, QByteArray(32, 'x')));
    dialogs.expectQuestion(u8("Continue The Stock Take Of A0 (3 Of 3 Lines Counted) ?"), u8("Info"),
                           Dialogs::Answer::Yes);
    StockTakeWindow& again = open();
    dialogs
        .expectQuestion(u8("Apply 2 Corrections To The Stock Files ?\r\n1 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("2 Corrections Applied"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(again, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(fileBytes(dataFile(u8("P1"))),
              crlfLines({line("P1", "B1", "10", "A01"), line("P1", "B2", "7", "A02")}));
    EXPECT_EQ(fileBytes(dataFile(u8("eod"))).count("Amend Stock Item"), 1);
}

// Cancel on the progress bar stops the apply between two corrections: what was applied stays
// applied with its record, and applying again goes on from there, each line corrected once.
TEST_F(StockTakeWindowTest, AnApplyCancelledHalfWayGoesOnFromThereWhenAppliedAgain) {
    StockTakeWindow& take = countAisle();
    dialogs.cancelProgressAt(1)
        .expectQuestion(u8("Apply 2 Corrections To The Stock Files ?\r\n1 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("1 Corrections Applied\r\nCancelled: 1 Corrections Not Applied; Apply "
                          "Again To Go On"),
                       u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    EXPECT_EQ(dialogs.progressShown, QStringList{u8("Applying Corrections......Please Wait.")});
    EXPECT_EQ(fileBytes(dataFile(u8("eod"))),
              transactionlog::record(transactionlog::kAmend, line("P1", "B2", "7", "A02"),
                                     u8("08:30:00"), u8("PACK-1")));
    EXPECT_TRUE(QFile::exists(dataFile(u8("P2"))));

    dialogs.cancelProgressAt(-1)
        .expectQuestion(u8("Apply 1 Corrections To The Stock Files ?\r\n0 Amended, 1 Amended To "
                           "Zero, 0 Found Lines Added"),
                        u8("Info"), Dialogs::Answer::Yes)
        .expectMessage(u8("1 Corrections Applied"), u8("Info"));
    QTest::mouseClick(&child<QPushButton>(take, "applyButton"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(
        fileBytes(dataFile(u8("eod"))),
        transactionlog::record(transactionlog::kAmend, line("P1", "B2", "7", "A02"), u8("08:30:00"),
                               u8("PACK-1")) +
            transactionlog::record(transactionlog::kAmendedToZero, line("P2", "B3", "0", "A03"),
                                   u8("08:30:00"), u8("PACK-1")));
    EXPECT_FALSE(QFile::exists(dataFile(u8("P2"))));
}

// A blind count hides what is expected; a scanned location moves to its line, and the figure
// after it lands there.
TEST_F(StockTakeWindowTest, ABlindCountHidesTheExpectedFiguresAndAScannedLocationFindsItsLine) {
    StockTakeWindow& take = open();
    child<QCheckBox>(take, "blindBox").setChecked(true);
    QTest::keyClicks(&child<QLineEdit>(take, "locationsBox"), u8("A0"));
    QTest::keyClick(&child<QLineEdit>(take, "locationsBox"), Qt::Key_Return);
    QApplication::setActiveWindow(&take);
    EXPECT_EQ(column(take, 4), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(child<QTableView>(take, "countTable").isColumnHidden(4));
    enter(u8("a03"));
    EXPECT_EQ(child<QLabel>(take, "countStatus").text(), u8("Counting A03        P2         B3"));
    enter(u8("6"));
    EXPECT_EQ(column(take, 5), (QStringList{QString(), QString(), u8("6")}));
    EXPECT_EQ(column(take, 7), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(fileBytes(home.install().stockTake()).contains("\r\nB 1\r\n"));
}

}  // namespace
