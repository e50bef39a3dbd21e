/*
 * Drives the main window's stock report buttons through a window fixture whose dialogs are
 * scripted and whose printer keeps every printout it is given. Before each test the stock fixture
 * files are written into the data folder and the picking list gets one line. Tests press buttons
 * by object name after queueing the questions, messages and input answers in the order they will
 * come up. They then read the last printout's texts, the list boxes and the focused widget.
 * StockSheetTest adds helpers that open the stock sheet options dialog and click its buttons.
 */
#include "core/printouts/stockprintouts.h"
#include "core/sys/syscalls.h"
#include "gui/reports/stocksheetoptionsdialog.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/stockfixture.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class StockReportsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        StockFixture::writeInto(dataFolder());
        // The single picking line lets tests show that a report leaves the picking list as it was.
        list("pickingList").setLines({QStringLiteral("A01         PICK ME 1")});
    }
    // Reads printed.last(), so it may only be called after at least one printout was made.
    QStringList printedTexts() {
        QStringList texts;
        for (const Printout::Line& line : printer.printed.last().allLines())
            texts.append(line.text);
        return texts;
    }
    // Setting the current index through the model is what a user's click on that row does, so it
    // triggers the list's pick handling.
    void pick(int row) {
        SortedListBox& lines = list("stockLineList");
        lines.setCurrentIndex(lines.model()->index(row, 0));
    }
};

TEST_F(StockReportsTest, PrintStockListPrintsTheListedLinesByLocationAndStopsSearchPicks) {
    type("stockCodeBox", QStringLiteral("ABC123"));
    window.state().setSearchPickActive(true);
    press("printStockListButton");
    EXPECT_FALSE(window.state().searchPickActive());
    const QStringList texts = printedTexts();
    // Rows 9 and 11 hold the two ABC123 lines, A02 before A10, which shows the listed lines are
    // ordered by location with another line between them.
    EXPECT_EQ(texts[9], stockprintouts::countSheetRow(StockFixture::abcInA02()));
    EXPECT_EQ(texts[11], stockprintouts::countSheetRow(StockFixture::abcInA10()));
    EXPECT_EQ(texts.last(), QString(30, u' ') + QStringLiteral("Total: 12.5      Actual Total: "));
    EXPECT_EQ(list("stockLineList").selectedLine(), list("stockLineList").lines().last());
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("ABC123"));
}

TEST_F(StockReportsTest, CompleteStockListPrintsEveryLineAndKeepsThePickingList) {
    box("stockCodeBox").setText(QStringLiteral("KEEP"));
    // The answers are taken in the order the questions come up. The whenShown check runs when the
    // printer question shows, while the list still holds all four stock lines and before the
    // screen is cleared.
    dialogs
        .expectQuestion(QStringLiteral("This Will clear the current Screen, Continue ?"),
                        QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectQuestion(QStringLiteral("Is The Printer Ready ?"), QStringLiteral("Info"),
                        Dialogs::Answer::Yes)
        .whenShown([this] { EXPECT_EQ(list("stockLineList").count(), 4); })
        .expectMessage(QStringLiteral("Printing Complete"), QStringLiteral("Info"));
    press("printCompleteStockListButton");
    // The complete list starts its stock lines after six heading lines, and each stock line is
    // followed by an empty one.
    EXPECT_EQ(printedTexts().mid(6, 4), (QStringList{StockFixture::abcInA02(), QString(),
                                                     StockFixture::abcInA10(), QString()}));
    EXPECT_EQ(printedTexts().last(), QStringLiteral("Total: 4"));
    // The stock line list is cleared, but the picking list and the code box are kept.
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(list("pickingList").count(), 1);
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("KEEP"));
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(StockReportsTest, CompleteStockListAsksFirstAndRefusesOnViewOnly) {
    // The first press is answered No, so nothing prints. The second press, in view-only mode, gets
    // only the refusal message.
    dialogs.expectQuestion(QStringLiteral("This Will clear the current Screen, Continue ?"),
                           QStringLiteral("Info"), Dialogs::Answer::No);
    press("printCompleteStockListButton");
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    dialogs.expectMessage(QStringLiteral("This Workstation Is In View Only Mode"),
                          QStringLiteral("Info"));
    press("printCompleteStockListButton");
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_EQ(list("pickingList").count(), 1);
}

TEST_F(StockReportsTest, SearchListsMatchingLinesAndAPickLoadsTheCode) {
    box("locationBox").setText(QStringLiteral("X1"));
    // The whenShown check shows the location box has already been emptied by the time the search
    // prompt appears.
    dialogs
        .expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                     QStringLiteral("a02"), Dialogs::Entry::Plain)
        .whenShown([this] { EXPECT_EQ(box("locationBox").text(), QString()); });
    press("searchButton");
    // The search leaves the pick mode on, so the next pick in the list loads that line's code.
    EXPECT_TRUE(window.state().searchPickActive());
    EXPECT_EQ(list("stockLineList").lines(),
              (QStringList{StockFixture::abcInA02(), StockFixture::xyzBonded()}));
    // Picking the XYZ line puts its code, padded with blanks, in the code box and narrows the list
    // to that one line.
    pick(1);
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("XYZ       "));
    EXPECT_EQ(list("stockLineList").lines(), QStringList{StockFixture::xyzBonded()});
}

TEST_F(StockReportsTest, SearchFindsNoLowerCaseDataAndSaysSo) {
    dialogs
        .expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                     QStringLiteral("b1x"), Dialogs::Entry::Plain)
        .expectMessage(QStringLiteral("No Matching Entries Were Found"), QStringLiteral("Info"));
    press("searchButton");
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    // Setting the code lists its two ABC123 lines, which the refused search must leave in place.
    box("stockCodeBox").setText(QStringLiteral("ABC123"));
    dialogs.expectMessage(
        QStringLiteral("This Option Is Reserved For Full Access Workstations Only"),
        QStringLiteral("Info"));
    press("searchButton");
    EXPECT_EQ(list("stockLineList").count(), 2) << "a refused search keeps the list";
}

TEST_F(StockReportsTest, AStockFileThatCannotBeReadEndsTheSearchNamingIt) {
    // With the other stock files removed, ABC123 is the first stock file the search opens.
    for (const char* other : {"XYZ", "LOW1"})
        ASSERT_TRUE(QFile::remove(dataFile(QString::fromLatin1(other))));
    box("descriptionBox").setText(QStringLiteral("TYPED"));
    dialogs
        .expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                     QStringLiteral("A"), Dialogs::Entry::Plain)
        // The listing of the folder takes two file operations (its opening and its reading): the
        // third is the opening of the first stock file.
        .whenShown([] {
            // Planning the fault only once the prompt shows keeps earlier file operations from
            // being counted toward the third.
            syscalls::planFault({3, EIO, false});
        })
        .expectMessage(QStringLiteral("Cannot read \"%1\": Input/output error")
                           .arg(dataFile(QStringLiteral("ABC123"))),
                       QStringLiteral("ORB Error"));
    press("searchButton");
    // An empty plan clears the fault, so later file work in the test and its teardown is not hit.
    syscalls::planFault({});
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    // After a read error the search clears the description and code boxes and sends the keyboard
    // back to the code box.
    EXPECT_EQ(box("descriptionBox").text(), QString());
    EXPECT_EQ(box("stockCodeBox").text(), QString());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

class StockSheetTest : public StockReportsTest {
protected:
    // Looks for the visible options dialog among the top-level widgets after the press. Aborting
    // when none is found stops the test instead of returning a reference to nothing.
    StockSheetOptionsDialog& openDialog() {
        press("printStockSheetOptionsButton");
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<StockSheetOptionsDialog*>(widget);
                dialog && dialog->isVisible())
                return *dialog;
        std::abort();
    }
    static void click(QWidget& dialog, const char* name) {
        // The click lands five pixels inside the button's corner, so it hits the button itself.
        QTest::mouseClick(&child<QAbstractButton>(dialog, name), Qt::LeftButton, {}, QPoint(5, 5));
    }
};

TEST_F(StockSheetTest, TheTwoOptionsAreExclusiveAndOneIsAlwaysSet) {
    StockSheetOptionsDialog& dialog = openDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ORB V2.0 Stock Sheet Options"));
    QCheckBox& within = child<QCheckBox>(dialog, "withinStringCheck");
    QCheckBox& first = child<QCheckBox>(dialog, "firstDigitCheck");
    EXPECT_TRUE(within.isChecked());
    click(dialog, "firstDigitCheck");
    EXPECT_TRUE(first.isChecked());
    EXPECT_FALSE(within.isChecked());
    EXPECT_EQ(dialog.matchMode(), stocksheetrows::Match::FirstCharacter);
    // Clicking the option that is already checked leaves it checked, so one of the two always
    // stays set.
    click(dialog, "firstDigitCheck");
    EXPECT_TRUE(first.isChecked());
    EXPECT_EQ(dialog.matchMode(), stocksheetrows::Match::FirstCharacter);
    press("printStockSheetOptionsButton");
    // A second press must bring back the same dialog object rather than build a new one.
    EXPECT_EQ(&openDialog(), &dialog) << "a second opening brings the same dialog, mode kept";
    EXPECT_EQ(dialog.matchMode(), stocksheetrows::Match::FirstCharacter);
}

TEST_F(StockSheetTest, SearchesByLocationOrCodeAndPrintsTheSheet) {
    StockSheetOptionsDialog& dialog = openDialog();
    dialogs.expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                        QStringLiteral("a0"), Dialogs::Entry::Plain);
    // In the within-string mode, "a0" finds the two fixture lines whose location holds A0.
    click(dialog, "searchByLocationButton");
    const SortedListBox& results = child<SortedListBox>(dialog, "resultList");
    EXPECT_EQ(results.count(), 2);
    click(dialog, "printSearchResultsButton");
    const QStringList texts = printedTexts();
    EXPECT_EQ(texts[0], QStringLiteral("                              STOCK ITEMS BY LOCATION"));
    // After six heading lines, each result line is printed followed by an empty line.
    EXPECT_EQ(texts.mid(6),
              (QStringList{results.lines()[0], QString(), results.lines()[1], QString()}));

    click(dialog, "firstDigitCheck");
    dialogs
        .expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                     QStringLiteral("a0"), Dialogs::Entry::Plain)
        .expectMessage(QStringLiteral("No Matching Entries Were Found"), QStringLiteral("Info"));
    // With the first-character option the same "a0" finds nothing, the message shows, and the
    // result list is emptied.
    click(dialog, "searchByLocationButton");
    EXPECT_EQ(results.count(), 0);

    dialogs.expectInput(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."),
                        QStringLiteral("x"), Dialogs::Entry::Plain);
    click(dialog, "searchByStockCodeButton");
    EXPECT_EQ(results.lines(),
              QStringList{QStringLiteral("XYZ         ") + StockFixture::xyzBonded().mid(12, 73)});

    click(dialog, "printAllLocationsButton");
    EXPECT_EQ(results.count(), 4);
    // Printing all locations lists the four stock lines; with an empty line after each, that makes
    // eight rows under the six heading lines.
    EXPECT_EQ(printedTexts().size(), 6 + 8);
    click(dialog, "closeButton");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(StockReportsTest, ShowTotalStockLinesCountsThePlainFilesLessTwo) {
    dialogs.expectMessage(
        QStringLiteral("There Are Currently 4 Different Product Lines In The Warehouse"),
        QStringLiteral("Info"));
    // Focus starts in the quantity box, so the test shows that the button moves it back to the
    // code box.
    box("quantityBox").setFocus();
    press("showTotalStockLinesButton");
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(StockReportsTest, QuickHelpOpensTheHelpTextAndContactFailuresAreReported) {
    press("quickHelpButton");
    ASSERT_EQ(desktop.opened.size(), 1);
    ASSERT_TRUE(desktop.opened[0].isLocalFile());
    EXPECT_TRUE(fileBytes(desktop.opened[0].toLocalFile())
                    .startsWith("RADU2 - ORB Random Storage - Quick Reference"));
    // With the desktop refusing every open, both the web page and the mail link show their own
    // error message. The mail open is still recorded, as the third open, with a mailto link.
    desktop.answer = false;
    dialogs
        .expectMessage(
            QStringLiteral("Sorry an error was encountered, the site may be unavailable"),
            QStringLiteral("Web Page Error"))
        .expectMessage(
            QStringLiteral("Sorry an error was encountered..is outlook your default mail?"),
            QStringLiteral("Mail Error"));
    press("webSiteButton");
    press("supportButton");
    EXPECT_EQ(desktop.opened[2].scheme(), QStringLiteral("mailto"));
}

}  // namespace
