/*
 * Drives the history viewer end to end through the main window. Each test first works one or more
 * days at the stock screen under a set clock: stock is added, part of it issued, and the
 * end-of-day report is printed and cleared. It then opens the viewer from the end-of-day log
 * window and searches or traces. workADay has to run before openHistory so there are records to
 * find. Results are read back from the viewer's list models through shown, and each dialog a click
 * raises is queued on the scripted dialogs before that click.
 */
#include "gui/log/historyviewer.h"

#include "core/folder/datafolder.h"
#include "gui/log/eodviewer.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/heldlock.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Returns the first top-level widget that is a T and is visible, or nullptr if there is none; a
// hidden window of the same type is passed over.
template <class T>
T* openWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Reads column 0 of every row of the model behind the QListView named `list`, so tests compare the
// text the list actually shows; an empty model gives an empty list.
QStringList shown(const QWidget& window, const char* list) {
    QStringList lines;
    const QAbstractItemModel& model = *child<QListView>(window, list).model();
    for (int row = 0; row < model.rowCount(); ++row)
        lines.append(model.index(row, 0).data().toString());
    return lines;
}

class HistoryViewerTest : public WindowFixture {
protected:
    // One day's work as the warehouse does it: stock in, part of it out, the report printed and
    // cleared.
    void workADay(const QString& quantityIn, const QString& quantityOut, const char* location) {
        // The code is typed in lower case; the history later shows it as typed ("ab100"), while
        // description and location come back upper-cased.
        type("stockCodeBox", QStringLiteral("ab100"));
        type("batchBox", QStringLiteral("B4711"));
        box("descriptionBox").setText(QStringLiteral("blue widgets"));
        type("quantityBox", quantityIn);
        type("locationBox", QString::fromLatin1(location));
        // Adding raises this message, so it is queued before addButton is pressed.
        dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
        press("addButton");
        // The stock line list is then searched for the line ending in a space and the upper-cased
        // location, e.g. " A07" for "a07"; the ASSERT stops here if no such line is listed.
        type("stockCodeBox", QStringLiteral("AB100"));
        SortedListBox& lines = list("stockLineList");
        const qsizetype row = lines.lines().indexOf(QRegularExpression(
            QStringLiteral(".* %1$").arg(QString::fromLatin1(location).toUpper())));
        ASSERT_GE(row, 0);
        lines.setCurrentIndex(lines.model()->index(int(row), 0));
        // Cleared first so the issued quantity is not typed after whatever the box holds.
        box("quantityBox").clear();
        type("quantityBox", quantityOut);
        press("issueButton");
        // Both questions are answered Yes: the report is printed, one printout per day, which the
        // first test counts. The report file is then cleared, which the assertion below checks by
        // finding the eod file empty.
        dialogs
            .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                            Dialogs::Answer::Yes)
            .expectQuestion(QStringLiteral("Clear The End Of Day Report File"),
                            QStringLiteral("Info"), Dialogs::Answer::Yes);
        press("printEndOfDayReportButton");
        ASSERT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), QByteArray());
        press("nextItemButtonUpper");
    }

    // Opens the log window from the main window, and the history viewer from it. Aborting when no
    // viewer opened keeps the returned reference from ever being null.
    HistoryViewer& openHistory() {
        press("viewLogButton");
        EodViewer* viewer = openWindow<EodViewer>();
        EXPECT_NE(viewer, nullptr);
        QTest::mouseClick(&child<QPushButton>(*viewer, "historyButton"), Qt::LeftButton);
        HistoryViewer* history = openWindow<HistoryViewer>();
        if (!history)
            std::abort();
        return *history;
    }
};

// Two days of one batch, the second recorded under a different desk name, traced together.
TEST_F(HistoryViewerTest, TraceBatchShowsEveryDayOfTheBatchInOrderWithItsTotals) {
    clock.set({2026, 12, 10}, {8, 15, 0});
    workADay(QStringLiteral("10"), QStringLiteral("4"), "a07");
    clock.set({2026, 12, 14}, {16, 40, 5});
    // Rewriting the workstation file changes the desk name recorded from here on, so the second
    // day's records carry GOODS-IN while the first day's keep PACK-1.
    writeBytes(home.install().workstationFile(), "GOODS-IN\r\n");  // the same folder, another desk
    workADay(QStringLiteral("5"), QStringLiteral("5"), "b02");

    HistoryViewer& history = openHistory();
    EXPECT_EQ(history.windowTitle(), QStringLiteral("ORB V2.0 Transaction History"));
    // Counted inclusively, 16/09/2026 to 14/12/2026 is 90 days: 15 in September, then 31, 30 and
    // 14.
    EXPECT_EQ(child<QDateEdit>(history, "fromDate").date(), QDate(2026, 9, 16))
        << "the last 90 days";
    EXPECT_EQ(history.focusWidget(), &child<QLineEdit>(history, "historySearchBox"));
    QTest::keyClicks(&child<QLineEdit>(history, "historySearchBox"), QStringLiteral("B4711"));
    QTest::mouseClick(&child<QPushButton>(history, "traceBatchButton"), Qt::LeftButton);
    // Records come in date and time order, each with date, time, desk, kind, code, batch,
    // description, quantity and location in fixed columns.
    EXPECT_EQ(
        shown(history, "historyList"),
        QStringList(
            {QStringLiteral(
                 "10/12/2026 08:15:00  PACK-1           Addition To Stock          ab100       "
                 "B4711       BLUE WIDGETS                              10      A07         "),
             QStringLiteral(
                 "10/12/2026 08:15:00  PACK-1           Issue From Stock           ab100       "
                 "B4711       BLUE WIDGETS                              4       A07         "),
             QStringLiteral(
                 "14/12/2026 16:40:05  GOODS-IN         Addition To Stock          ab100       "
                 "B4711       BLUE WIDGETS                              5       B02         "),
             QStringLiteral(
                 "14/12/2026 16:40:05  GOODS-IN         Issue From Stock           ab100       "
                 "B4711       BLUE WIDGETS                              5       B02         ")}));
    // Added sums both additions, 10 + 5 = 15, and Issued sums both issues, 4 + 5 = 9.
    EXPECT_EQ(
        shown(history, "totalsList"),
        QStringList({QStringLiteral("Stock Code  Batch       Added       Issued      Amendments"),
                     QStringLiteral("ab100       B4711       15          9           0")}));

    QTest::mouseClick(&child<QPushButton>(history, "printButton"), Qt::LeftButton);
    ASSERT_EQ(printer.printed.size(), 3);  // two end-of-day reports, then the trace
    // Each day's printed report names the desk of every record on its time line.
    for (const auto& [report, named] :
         {std::pair{0, "At 08:15:00 on PACK-1"}, std::pair{1, "At 16:40:05 on GOODS-IN"}}) {
        // Lines are trimmed so only their text is compared; each day's report must name its time
        // and desk twice, once for the addition and once for the issue.
        QStringList lines;
        for (const Printout::Line& line : printer.printed.at(report).lines)
            lines.append(line.text.trimmed());
        EXPECT_EQ(lines.count(QString::fromLatin1(named)), 2) << named;
    }
    QStringList printed;
    for (const Printout::Line& line : printer.printed.at(2).lines)
        printed.append(line.text);
    EXPECT_EQ(printed.mid(0, 7),
              QStringList({QStringLiteral("                                  TRANSACTION HISTORY"),
                           QString(), QStringLiteral("14/12/2026"), QString(),
                           QStringLiteral("All Days To 14/12/2026, Batch B4711"), QString(),
                           shown(history, "historyList").at(0)}));
    // From index 14 the printout ends with the totals heading, a blank line, then the totals row.
    EXPECT_EQ(printed.mid(14), shown(history, "totalsList").mid(0, 1) + QStringList{QString()} +
                                   shown(history, "totalsList").mid(1));
}

TEST_F(HistoryViewerTest, SearchesWithinTheDatesAndSaysWhenNothingIsFound) {
    clock.set({2026, 12, 10}, {8, 15, 0});
    workADay(QStringLiteral("10"), QStringLiteral("4"), "a07");
    clock.set({2026, 12, 14}, {9, 0, 0});
    HistoryViewer& history = openHistory();

    // A From date of 11/12 leaves out the only day worked, 10/12, so the search finds nothing and
    // the list stays empty.
    child<QDateEdit>(history, "fromDate").setDate({2026, 12, 11});
    QTest::keyClicks(&child<QLineEdit>(history, "historySearchBox"), QStringLiteral("a07"));
    dialogs.expectMessage(QStringLiteral("No Records Found"), QStringLiteral("Info"));
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    EXPECT_TRUE(shown(history, "historyList").isEmpty());

    // 15/12 is after the To date, still today (14/12), so the viewer refuses and puts focus on the
    // From date.
    child<QDateEdit>(history, "fromDate").setDate({2026, 12, 15});
    dialogs.expectMessage(QStringLiteral("The From Date Is After The To Date"),
                          QStringLiteral("Info"));
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    EXPECT_EQ(history.focusWidget(), &child<QDateEdit>(history, "fromDate"));

    // With 10/12 included, lower-case "a07" finds the records stored as "A07", so the search
    // ignores case.
    child<QDateEdit>(history, "fromDate").setDate({2026, 12, 10});
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    EXPECT_EQ(shown(history, "historyList").size(), 2)
        << "found by its location, typed in lower case";

    // With the search box empty, tracing refuses and sends focus back to the box.
    child<QLineEdit>(history, "historySearchBox").clear();
    dialogs.expectMessage(QStringLiteral("You Have Not Entered A Batch Number To Trace"),
                          QStringLiteral("Info"));
    QTest::mouseClick(&child<QPushButton>(history, "traceBatchButton"), Qt::LeftButton);
    EXPECT_EQ(history.focusWidget(), &child<QLineEdit>(history, "historySearchBox"));
}

// A workstation whose clock was ahead cleared its log into a day after today.
TEST_F(HistoryViewerTest, ADayClearedByAClockThatWasAheadIsTracedOrNamed) {
    clock.set({2026, 12, 10}, {8, 15, 0});
    workADay(QStringLiteral("10"), QStringLiteral("4"), "a07");
    // With the clock at 2099 the second day is cleared into History/2099-01-01.eod; setting the
    // clock back leaves that day after today.
    clock.set({2099, 1, 1}, {9, 0, 0});
    workADay(QStringLiteral("5"), QStringLiteral("5"), "b02");
    clock.set({2026, 12, 14}, {9, 0, 0});

    HistoryViewer& history = openHistory();
    QTest::keyClicks(&child<QLineEdit>(history, "historySearchBox"), QStringLiteral("B4711"));
    // Tracing takes every day, including the one after today, in date order, and counts its
    // quantities in the totals.
    QTest::mouseClick(&child<QPushButton>(history, "traceBatchButton"), Qt::LeftButton);
    QStringList days;
    for (const QString& line : shown(history, "historyList"))
        days.append(line.left(10));
    EXPECT_EQ(days, QStringList({QStringLiteral("10/12/2026"), QStringLiteral("10/12/2026"),
                                 QStringLiteral("01/01/2099"), QStringLiteral("01/01/2099")}));
    EXPECT_EQ(shown(history, "totalsList").value(1),
              QStringLiteral("ab100       B4711       15          9           0"));

    // A To date before today cannot take in the future day's file: the viewer shows the two 10/12
    // records and names the file it left out.
    child<QDateEdit>(history, "toDate").setDate({2026, 12, 13});
    dialogs.expectMessage(
        QStringLiteral(
            "Part Of The History Could Not Be Read, The Records Shown Leave It Out:\r\n"
            "History/2099-01-01.eod: its day is after today (the clock of the workstation "
            "that cleared the log was ahead), so a search that ends before today leaves it "
            "out; search up to today to see it"),
        QStringLiteral("ORB Error"));
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    // allPlayed confirms the error was actually raised, not just queued.
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(shown(history, "historyList").size(), 2);
}

// What was shown stays while the log is held by another workstation or the history refused.
TEST_F(HistoryViewerTest, SaysWhyItFoundNothingWhenTheLogIsHeldOrTheHistoryRefused) {
    clock.set({2026, 12, 10}, {8, 15, 0});
    workADay(QStringLiteral("10"), QStringLiteral("4"), "a07");
    HistoryViewer& history = openHistory();
    // With the search box empty, every record within the dates is listed, here the two of 10/12.
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    ASSERT_EQ(shown(history, "historyList").size(), 2);

    // A short lock wait makes the held lock fail the search quickly.
    window.state().record().setLockWait(50ms);
    {
        // The writer lock is held on the data folder as another workstation would hold it, and
        // released at the end of this block.
        HeldWriterLock otherWorkstation(dataFolder());
        dialogs.expectMessage(
            QStringLiteral("End Of Day File Is Being Accessed By Another User, Please Try Again"),
            QStringLiteral("ORB Error"));
        QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    }
    // The refused search leaves the earlier results on show.
    EXPECT_EQ(shown(history, "historyList").size(), 2);

    // The History folder is replaced by a symbolic link to the home folder; the viewer refuses to
    // read through it and keeps what it showed.
    const QString folder = dataFile(QStringLiteral("History"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(home.path(), folder));
    dialogs.expectMessage(
        QStringLiteral("Cannot read the history from \"%1\": it is a symbolic link, not a folder "
                       "of the data folder; nothing is read or written through it")
            .arg(folder),
        QStringLiteral("ORB Error"));
    QTest::mouseClick(&child<QPushButton>(history, "searchHistoryButton"), Qt::LeftButton);
    EXPECT_EQ(shown(history, "historyList").size(), 2);
}

}  // namespace
