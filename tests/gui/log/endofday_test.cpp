/*
 * Checks the end-of-day report printed from the main window and the end-of-day log viewer. SetUp
 * writes kLog to the data file "eod" as CRLF lines and puts one line in the picking list, so tests
 * can check that the report leaves that list alone. Report tests answer the scripted printer and
 * clear questions, then compare the printout and the log's bytes. ViewerTest opens EodViewer from
 * viewLogButton, finds it among the top-level widgets, and reads its result list model row by row.
 */
#include "core/folder/datafolder.h"
#include "core/text/textformat.h"
#include "gui/log/eodviewer.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/heldlock.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Three records of four lines each: kind, detail line, time, separator. mid(0,4), mid(4,4) and
// mid(8,4) are the addition, issue and amendment records.
const QStringList kLog = {
    QStringLiteral("Addition To Stock"),
    QStringLiteral("abc123      b1          BLUE WIDGET                               12      A02"),
    QStringLiteral("At 08:01:00"),
    QStringLiteral("-----------"),
    QStringLiteral("Issue From Stock"),
    QStringLiteral("XYZ         B9          GREEN BOX                                 4       C03"),
    QStringLiteral("At 09:15:30"),
    QStringLiteral("-----------"),
    QStringLiteral("Stock Item Amended To Zero"),
    QStringLiteral("XYZ         B8          GREEN BOX                                 0       D17"),
    QStringLiteral("At 12:45:10"),
    QStringLiteral("-----------")};

class EndOfDayTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        writeBytes(dataFile(QStringLiteral("eod")), crlfLines(kLog));
        list("pickingList").setLines({QStringLiteral("A01         EARLIER ISSUE")});
    }
    QByteArray log() { return fileBytes(dataFile(QStringLiteral("eod"))); }
    // Collects the text of each line of one recorded printout, dropping anything else a line
    // carries.
    QStringList printedTexts(int printout = 0) {
        QStringList texts;
        for (const Printout::Line& line : printer.printed.at(printout).lines)
            texts.append(line.text);
        return texts;
    }
};

TEST_F(EndOfDayTest, ReportPrintsTheWholeLogThenEmptiesItOnYes) {
    // The check runs when the last dialog is shown, confirming the report was printed before
    // clearing is offered.
    dialogs
        .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                        Dialogs::Answer::Yes)
        .expectQuestion(QStringLiteral("Clear The End Of Day Report File"), QStringLiteral("Info"),
                        Dialogs::Answer::Yes)
        .whenShown([this] { EXPECT_EQ(printer.printed.size(), 1); });
    press("printEndOfDayReportButton");
    // A heading, a timestamp and a blank line come before the log, which is reprinted line for
    // line.
    EXPECT_EQ(printedTexts(),
              (QStringList{
                   QStringLiteral("                                 ORB SYSTEM END OF DAY REPORT"),
                   QStringLiteral("12/12/2026 08:30:00"), QString()} +
               kLog));
    // Yes leaves the file empty, zero bytes, and the picking list keeps its one line.
    EXPECT_EQ(log(), QByteArray());
    EXPECT_EQ(list("pickingList").count(), 1);
}

TEST_F(EndOfDayTest, ReportKeepsTheLogOnNoAndPrintsNothingWhenThePrinterIsNotReady) {
    dialogs
        .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                        Dialogs::Answer::No)
        .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                        Dialogs::Answer::Yes)
        .expectQuestion(QStringLiteral("Clear The End Of Day Report File"), QStringLiteral("Info"),
                        Dialogs::Answer::No);
    // The first press is answered No, so nothing prints and clearing is never asked. The second
    // press prints, and its No keeps the log byte for byte.
    press("printEndOfDayReportButton");
    EXPECT_TRUE(printer.printed.isEmpty());
    press("printEndOfDayReportButton");
    EXPECT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(log(), crlfLines(kLog));
}

TEST_F(EndOfDayTest, ReportRefusesOnViewOnlyAndKeepsEverythingWhenTheLogIsHeldOrThePrinterFails) {
    // View-only refuses with a message before any question. Full mode is restored for the rest of
    // the test.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    dialogs.expectMessage(QStringLiteral("This Workstation Is In View Only Mode"),
                          QStringLiteral("Info"));
    press("printEndOfDayReportButton");
    window.state().setMode(WorkstationState::Mode::Full);

    // A 50 ms lock wait makes the held lock fail fast instead of stalling the test.
    window.state().record().setLockWait(50ms);
    {
        // The writer lock is held only inside this block and released at its closing brace.
        HeldWriterLock otherWorkstation(dataFolder());
        // Text in the stock code box shows the lock failure clearing the box and focusing it.
        box("stockCodeBox").setText(QStringLiteral("ABC"));
        dialogs
            .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                            Dialogs::Answer::Yes)
            .expectMessage(
                QStringLiteral(
                    "End Of Day File Is Being Accessed By Another User, Please Try Again"),
                QStringLiteral("ORB Info"));
        press("printEndOfDayReportButton");
        EXPECT_EQ(box("stockCodeBox").text(), QString());
        EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
    }
    // A failed print reports the printer's reason after a CRLF, and the log and picking list are
    // kept.
    printer.answer = {PrintResult::Outcome::Failed, QStringLiteral("Out of paper.")};
    dialogs
        .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                        Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("The Printout Could Not Be Printed\r\nOut of paper."),
                       QStringLiteral("ORB Error"));
    press("printEndOfDayReportButton");
    EXPECT_EQ(log(), crlfLines(kLog));
    EXPECT_EQ(list("pickingList").count(), 1);
}

class ViewerTest : public EndOfDayTest {
protected:
    EodViewer& openViewer() {
        press("viewLogButton");
        // Aborting stops the run rather than return a reference to a viewer that never opened.
        auto* viewer = QApplication::topLevelWidgets().isEmpty() ? nullptr : findViewer();
        if (!viewer)
            std::abort();
        return *viewer;
    }
    static EodViewer* findViewer() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* viewer = qobject_cast<EodViewer*>(widget); viewer && viewer->isVisible())
                return viewer;
        return nullptr;
    }
    static QStringList shown(EodViewer& viewer) {
        QStringList lines;
        const QAbstractItemModel& results = *child<QListView>(viewer, "resultList").model();
        for (int row = 0; row < results.rowCount(); ++row)
            lines.append(results.index(row, 0).data().toString());
        return lines;
    }
    static void click(EodViewer& viewer, const char* button) {
        QTest::mouseClick(&child<QPushButton>(viewer, button), Qt::LeftButton);
    }
};

TEST_F(ViewerTest, ShowsTheWholeLogOrOneKindAndASecondOpeningKeepsIt) {
    EodViewer& viewer = openViewer();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("ORB V2.0 End Of Day File Viewer"));
    EXPECT_EQ(child<QPushButton>(viewer, "viewAllButton").toolTip(),
              QStringLiteral("Display The End Of Day File Information"));
    // Each view button fills the list with one kind of record, or with the whole log for view all.
    click(viewer, "viewAllButton");
    EXPECT_EQ(shown(viewer), kLog);
    click(viewer, "viewIssuesButton");
    EXPECT_EQ(shown(viewer), kLog.mid(4, 4));
    click(viewer, "viewAmendmentsButton");
    EXPECT_EQ(shown(viewer), kLog.mid(8, 4));
    click(viewer, "viewAdditionsButton");
    EXPECT_EQ(shown(viewer), kLog.mid(0, 4));
    // Pressing view log again brings back the same viewer, keeping the additions filter it had.
    press("viewLogButton");
    EXPECT_EQ(findViewer(), &viewer);
    EXPECT_EQ(shown(viewer), kLog.mid(0, 4));
}

TEST_F(ViewerTest, SearchUpperCasesTheTextAndLooksInTheDetailLineOnly) {
    EodViewer& viewer = openViewer();
    QLineEdit& searchBox = child<QLineEdit>(viewer, "searchBox");
    // An empty search is refused with a message, and the list is left as it was.
    dialogs.expectMessage(QStringLiteral("You Have Not Entered A Search String"),
                          QStringLiteral("RADU2"));
    click(viewer, "searchButton");
    // "d17" is upper-cased to D17, which matches only the amendment record's detail line.
    searchBox.setText(QStringLiteral("d17"));
    click(viewer, "searchButton");
    EXPECT_EQ(shown(viewer), kLog.mid(8, 4));
    // "abc123" becomes ABC123, while the log stores "abc123", so nothing matches.
    searchBox.setText(QStringLiteral("abc123"));
    click(viewer, "searchButton");
    EXPECT_TRUE(shown(viewer).isEmpty()) << "a code stored in lower case is never found";
    click(viewer, "clearButton");
    EXPECT_EQ(searchBox.text(), QString());
}

TEST_F(ViewerTest, ALogCutInsideARecordListsWhatCameBeforeThenFails) {
    // Ten lines cut the third record after its detail line, leaving it without time and separator.
    writeBytes(dataFile(QStringLiteral("eod")), crlfLines(kLog.mid(0, 10)));
    EodViewer& viewer = openViewer();
    click(viewer, "viewAllButton");
    EXPECT_EQ(shown(viewer), kLog.mid(0, 10));
    child<QLineEdit>(viewer, "searchBox").setText(QStringLiteral("x"));
    dialogs.expectMessage(
        QStringLiteral(
            "Stock File Is Being Accessed By Another User Or Is Corrupt, Please Try Again"),
        QStringLiteral("ORB Error"));
    // Filtering lists the complete first record and then reports the broken one. The search box is
    // emptied.
    click(viewer, "viewAdditionsButton");
    EXPECT_EQ(shown(viewer), kLog.mid(0, 4));
    EXPECT_EQ(child<QLineEdit>(viewer, "searchBox").text(), QString());
}

TEST_F(ViewerTest, AMissingLogLeavesTheListAndPrintIsDoubleSpaced) {
    EodViewer& viewer = openViewer();
    click(viewer, "viewIssuesButton");
    // The log is deleted after issues are shown. Each later view reports the missing file.
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("eod"))));
    for (const char* button : {"viewAllButton", "viewAmendmentsButton"}) {
        dialogs.expectMessage(QStringLiteral("EOD File Not Found"), QStringLiteral("RADU2"));
        click(viewer, button);
    }
    // The list keeps the issues shown before the file went.
    EXPECT_EQ(shown(viewer), kLog.mid(4, 4));
    click(viewer, "printButton");
    ASSERT_EQ(printer.printed.size(), 1);
    // The printout has a heading, a blank, the date and a blank, then each shown line followed by
    // a blank line.
    EXPECT_EQ(printedTexts(),
              (QStringList{QStringLiteral("                                  TRANSACTION DETAILS"),
                           QString(), QStringLiteral("12/12/2026"), QString(), kLog[4], QString(),
                           kLog[5], QString(), kLog[6], QString(), kLog[7], QString()}));
    // Closing leaves no visible viewer to find.
    click(viewer, "closeButton");
    EXPECT_EQ(findViewer(), nullptr);
}

}  // namespace
