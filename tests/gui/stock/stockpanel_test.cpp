/*
 * Checks how the stock panel reacts to the stock code box. Each change of the code looks up a
 * data-folder file by that name, lists its lines, sums their quantities into the total and
 * proposes the first line's description. Further tests cover unreadable and oversized files, the
 * keep-batch checkbox, Clear Description, loading a picked search result, Alt+N and the folder's
 * name index. StockPanelTest writes ABC123 with two lines whose file order differs from the order
 * the list shows them in.
 */
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// First in the file, so it supplies the proposed description, but the list shows it second.
const QString kFirstInFile =
    stockline::build(QStringLiteral("ABC123"), QStringLiteral("B2"), QStringLiteral("WIDGET BLUE"),
                     QStringLiteral("10"), QStringLiteral("A10"));
// Listed first, though it is second in the file.
const QString kFirstInList =
    stockline::build(QStringLiteral("ABC123"), QStringLiteral("A1"), QStringLiteral("WIDGET RED"),
                     QStringLiteral("2.5"), QStringLiteral("A02"));

// The first field readFields gives for the line, which is the form the list shows; value(0) yields
// an empty string if there is none.
QString asRead(const QString& line) {
    return readFields(line).value(0);
}

class StockPanelTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        writeBytes(dataFile(QStringLiteral("ABC123")), crlfLines({kFirstInFile, kFirstInList}));
    }

    QCheckBox& keepBatch() { return child<QCheckBox>(window, "keepBatchCheck"); }
    QString total() { return box("totalDisplay").text(); }
};

TEST_F(StockPanelTest, TypingACodeListsItsLinesWithTotalAndTheFirstDescription) {
    type("stockCodeBox", QStringLiteral("abc123"));
    EXPECT_EQ(list("stockLineList").lines(),
              (QStringList{asRead(kFirstInList), asRead(kFirstInFile)}));
    // 10 + 2.5 = 12.5.
    EXPECT_EQ(total(), QStringLiteral("Total: 12.5"));
    // The first line in the file, not the first in the list; 40 characters, so the box is full.
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("WIDGET BLUE").leftJustified(40));
    // The box is at its 40-character limit, so the extra X is refused.
    type("descriptionBox", QStringLiteral("X"));
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("WIDGET BLUE").leftJustified(40));
}

// All eight quantity columns count: a seven-digit quantity or one with three decimals is
// totalled whole, not cut to its first six characters.
TEST_F(StockPanelTest, TheTotalReadsTheWholeQuantityField) {
    // 1234567 + 999.999 = 1235566.999, which holds only if the seven digits and all three decimals
    // are read.
    writeBytes(dataFile(QStringLiteral("BULK")),
               crlfLines({stockline::build(QStringLiteral("BULK"), QStringLiteral("X"),
                                           QStringLiteral("PALLETS"), QStringLiteral("1234567"),
                                           QStringLiteral("Z01")),
                          stockline::build(QStringLiteral("BULK"), QStringLiteral("Y"),
                                           QStringLiteral("POWDER"), QStringLiteral("999.999"),
                                           QStringLiteral("Z02"))}));
    type("stockCodeBox", QStringLiteral("BULK"));
    EXPECT_EQ(total(), QStringLiteral("Total: 1235566.999"));
}

// "ABC" has a file of its own, so the lookup already lists it before the full code is typed.
TEST_F(StockPanelTest, EveryPrefixIsLookedUpAsItIsTyped) {
    writeBytes(dataFile(QStringLiteral("ABC")),
               crlfLines({stockline::build(QStringLiteral("ABC"), QStringLiteral("X"),
                                           QStringLiteral("SHORT CODE"), QStringLiteral("4"),
                                           QStringLiteral("Z01"))}));
    type("stockCodeBox", QStringLiteral("ABC"));
    EXPECT_EQ(total(), QStringLiteral("Total: 4"));
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("SHORT CODE").leftJustified(40));
    // "ABC1" matches no file: the list empties and the proposed description is cleared.
    type("stockCodeBox", QStringLiteral("1"));
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(box("descriptionBox").text(), QString());
    // Completing "ABC123" lists that file's two lines.
    type("stockCodeBox", QStringLiteral("23"));
    EXPECT_EQ(list("stockLineList").count(), 2);
}

// data1 and eod sit in the data folder but are not stock files; neither lists, whether spelled in
// lower, mixed or upper case. setText triggers the lookup just as typing does.
TEST_F(StockPanelTest, TheFoldersOwnNamesListNothingInAnyCase) {
    writeBytes(dataFile(QStringLiteral("data1")), crlfLines({kFirstInFile}));
    writeBytes(dataFile(QStringLiteral("eod")), crlfLines({kFirstInFile}));
    for (const char* code : {"eod", "EoD", "data1", "DATA1"}) {
        box("descriptionBox").setText(QStringLiteral("TYPED"));
        box("stockCodeBox").setText(QString::fromLatin1(code));
        EXPECT_TRUE(list("stockLineList").lines().isEmpty()) << code;
        EXPECT_EQ(box("descriptionBox").text(), QString()) << code;
        EXPECT_EQ(total(), QStringLiteral("Total: 0")) << code;
    }
}

// Unlike a missing file, which clears the description, an existing empty file leaves the typed
// description alone and totals 0.
TEST_F(StockPanelTest, AnEmptyStockFileKeepsTheDescriptionTyped) {
    type("stockCodeBox", QStringLiteral("ABC123"));
    writeBytes(dataFile(QStringLiteral("EMPTY")), "");
    box("descriptionBox").setText(QStringLiteral("KEEP ME"));
    box("stockCodeBox").setText(QStringLiteral("EMPTY"));
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(total(), QStringLiteral("Total: 0"));
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("KEEP ME"));
}

TEST_F(StockPanelTest, AStockFileThatCannotBeReadIsReportedAndTheCodeEmptied) {
    dialogs.expectMessage(QStringLiteral("Cannot read \"%1\": Input/output error")
                              .arg(dataFile(QStringLiteral("ABC123"))),
                          QStringLiteral("ORB Info"));
    // The opening of the stock file: a look at the folder's state for the index of names comes
    // first.
    syscalls::planFault({1, EIO, false, 0, syscalls::Call::Open});
    box("stockCodeBox").setText(QStringLiteral("ABC123"));
    // Resets the plan straight after the one setText that should meet the fault.
    syscalls::planFault({});
    EXPECT_TRUE(dialogs.allPlayed());
    // After the report the code box is emptied and keeps the focus, ready for the code to be typed
    // again.
    EXPECT_EQ(box("stockCodeBox").text(), QString());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
}

// A sparse file made by anyone would cost its whole size in memory to read.
TEST_F(StockPanelTest, AStockFileTooLargeToReadIsReportedWithItsSize) {
    // 40 << 30 bytes is 42,949,672,960, shown as 40.0 GB. ftruncate extends the file without
    // writing data, so no disk space is needed for it.
    const QString huge = dataFile(QStringLiteral("HUGE"));
    const int fd = ::open(QFile::encodeName(huge).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, qint64(40) << 30), 0) << "the file system holds no sparse file";
    ::close(fd);
    dialogs.expectMessage(
        QStringLiteral("Cannot read \"%1\": it holds 40.0 GB, more than a stock file can (4 MB)")
            .arg(huge),
        QStringLiteral("ORB Info"));
    // Typed in lowercase, yet it reaches the file named HUGE.
    box("stockCodeBox").setText(QStringLiteral("huge"));
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(box("stockCodeBox").text(), QString());
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
}

// Checking keep-batch with no batch raises the message, unchecks the box and moves the focus to
// the batch.
TEST_F(StockPanelTest, KeepBatchNeedsABatchAndComesBackOnNextItem) {
    dialogs.expectMessage(QStringLiteral("You Have Not Entered A Batch Number To Use"),
                          QStringLiteral("Info"));
    keepBatch().setChecked(true);
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_FALSE(keepBatch().isChecked());
    EXPECT_EQ(window.focusWidget(), &box("batchBox"));

    box("batchBox").setText(QStringLiteral("B9"));
    keepBatch().setChecked(true);
    // The kept batch is stored in the window state apart from the box's text.
    EXPECT_EQ(window.state().keptBatch(), QStringLiteral("B9"));
    EXPECT_EQ(window.focusWidget(), &box("descriptionBox"));

    type("stockCodeBox", QStringLiteral("ABC123"));
    box("batchBox").setText(QStringLiteral("OTHER"));
    box("quantityBox").setText(QStringLiteral("5"));
    box("locationBox").setText(QStringLiteral("L1"));
    // Next Item empties every box except the batch, which returns to the kept "B9" rather than the
    // "OTHER" typed since.
    press("nextItemButtonLower");
    for (const char* name : {"stockCodeBox", "descriptionBox", "quantityBox", "locationBox"})
        EXPECT_EQ(box(name).text(), QString()) << name;
    EXPECT_EQ(box("batchBox").text(), QStringLiteral("B9"));
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));

    // With the batch kept, a code that lists lines sends the focus on to the quantity.
    type("stockCodeBox", QStringLiteral("ABC123"));
    // Once a code lists lines with the batch kept, the focus skips the batch and description.
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));

    // Unchecking empties both the box and the stored batch.
    keepBatch().setChecked(false);
    EXPECT_EQ(box("batchBox").text(), QString());
    EXPECT_EQ(window.state().keptBatch(), QString());
    EXPECT_EQ(window.focusWidget(), &box("batchBox"));
}

TEST_F(StockPanelTest, ClearDescriptionEmptiesItAndPutsTheFocusThere) {
    type("stockCodeBox", QStringLiteral("ABC123"));
    press("clearDescriptionButton");
    EXPECT_EQ(box("descriptionBox").text(), QString());
    EXPECT_EQ(window.focusWidget(), &box("descriptionBox"));
}

// With search pick off, selecting a row leaves the code box untouched.
TEST_F(StockPanelTest, APickedSearchResultLoadsItsCodeOnlyWhileSearchPickIsOn) {
    SortedListBox& lines = list("stockLineList");
    lines.setLines({asRead(kFirstInList)});
    lines.setCurrentIndex(lines.model()->index(0, 0));
    EXPECT_EQ(box("stockCodeBox").text(), QString());

    window.state().setSearchPickActive(true);
    lines.setLines({asRead(kFirstInList)});
    lines.setCurrentIndex(lines.model()->index(0, 0));
    // The code arrives padded to ten characters, as in the line's code field. Loading it lists
    // that file's two lines and moves the focus to the quantity.
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("ABC123    "));
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
    // The box is no longer empty: a second pick changes nothing.
    lines.setCurrentIndex(lines.model()->index(1, 0));
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("ABC123    "));
}

// Both "&Next Item" buttons show the key; shared by two buttons it would only move the focus.
TEST_F(StockPanelTest, AltNDoesWhatNextItemDoesFromAnywhereInTheWindow) {
    // The shortcut needs a shown, active window before Alt+N can reach it.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each start is refilled so that every Alt+N has something to empty.
    for (const char* from : {"locationBox", "stockLineList", "quantityBox"}) {
        type("stockCodeBox", QStringLiteral("ABC123"));
        box("quantityBox").setText(QStringLiteral("4"));
        box("locationBox").setText(QStringLiteral("A1"));
        QWidget& focus = *window.findChild<QWidget*>(QString::fromLatin1(from));
        focus.setFocus();
        QTest::keyClick(&focus, Qt::Key_N, Qt::AltModifier);
        for (const char* name : {"stockCodeBox", "descriptionBox", "quantityBox", "locationBox"})
            EXPECT_EQ(box(name).text(), QString()) << name << " after Alt+N in " << from;
        EXPECT_EQ(window.focusWidget(), &box("stockCodeBox")) << from;
    }
    for (const char* button : {"nextItemButtonUpper", "nextItemButtonLower"})
        EXPECT_EQ(child<QPushButton>(window, button).text(), QStringLiteral("&Next Item"));
}

// The folder's index is rebuilt beside the typing; once it is, the code typed is listed without
// another keystroke.
TEST_F(StockPanelTest, AFileNamedByHandInMixedCaseIsListedOnceTheIndexIsRebuilt) {
    // The file name is in mixed case, so a lowercase lookup finds it only through the rebuilt
    // index.
    writeBytes(dataFile(QStringLiteral("MixedCase")), crlfLines({kFirstInFile}));
    type("stockCodeBox", QStringLiteral("mixedcase"));
    // Polls every 10 ms for up to 500 rounds (5 seconds), stopping as soon as the list fills.
    for (int wait = 0; wait < 500 && list("stockLineList").lines().isEmpty(); ++wait)
        QTest::qWait(10);
    EXPECT_EQ(list("stockLineList").lines(), QStringList{asRead(kFirstInFile)});
    EXPECT_EQ(total(), QStringLiteral("Total: 10"));
}

}  // namespace
