/*
 * Drives the stock panel's Add To Stock and Add Same buttons and checks what they leave behind:
 * the code's stock file, the end-of-day record, the boxes, the focus and the listed lines. Each
 * test fills the five entry boxes in kBoxes order, scripts the dialogs it expects, presses a
 * button and then inspects the results. The refusals are checked one by one: an empty box,
 * view-only mode, a comma, a character the one-byte files cannot hold, a code unusable as a file
 * name, a folder locked elsewhere and a data folder that has vanished. After each refusal the data
 * folder must still hold only its starting entries.
 */
#include "core/folder/datafolder.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/heldlock.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The five entry boxes in the order the panel checks them. The parameterised test relies on this
// order when it empties every box from one index to the end.
const char* const kBoxes[] = {"stockCodeBox", "batchBox", "descriptionBox", "quantityBox",
                              "locationBox"};

class AddStockTest : public WindowFixture {
protected:
    void fill(const QStringList& texts) {
        // texts.value(i) gives an empty string past the end of the list, so a list of four items
        // leaves the location box empty.
        for (int i = 0; i < 5; ++i)
            box(kBoxes[i]).setText(texts.value(i));
    }
    // The stock code goes first: its lookup empties the description of a code without a file.
    static QStringList valid() {
        return {QStringLiteral("abc123"), QStringLiteral("b1"), QStringLiteral("blue widget"),
                QStringLiteral("12"), QStringLiteral("a02")};
    }
    void fillValid() { fill(valid()); }
    // Every successful change appends one record to the folder's "eod" file.
    QByteArray log() { return fileBytes(dataFile(QStringLiteral("eod"))); }
    QStringList dataEntries() { return folderEntries(dataFolder()); }
    // The data folder's entries before any stock is added. If a refusal leaves the listing equal
    // to this, no stock file was created.
    QStringList untouched() {
        return {QStringLiteral("Backup"), QStringLiteral("WARNING.TXT"), QStringLiteral("eod")};
    }
};

// The stored form of valid(). Each field is padded to its fixed width, the description and
// location are upper-cased, and the code and batch keep the case they were typed in.
const QString kLine = QStringLiteral(
    "abc123      b1          BLUE WIDGET                               12      A02         ");

TEST_F(AddStockTest, AddToStockWritesTheLineAndItsRecordThenClearsThePanel) {
    fillValid();
    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    press("addButton");
    // The file holds one CRLF-ended line in one byte per character, hence toLatin1.
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("ABC123"))),
              (kLine + QStringLiteral("\r\n")).toLatin1());
    // A record is the kind, the stock line, the time and workstation, and a dashed separator, each
    // ending in CRLF.
    EXPECT_EQ(log(), ("Addition To Stock\r\n" + kLine.toLatin1() +
                      "\r\nAt 08:30:00 on PACK-1\r\n-----------\r\n"));
    for (const char* name : kBoxes)
        EXPECT_EQ(box(name).text(), QString()) << name;
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    // After a successful add, the boxes are empty and focus goes back to the stock code box, ready
    // for the next entry.
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(AddStockTest, AddSameKeepsAllButTheLocationAndListsEachNewLine) {
    // The file starts with one earlier line of quantity 5, so typing the code lists it and the
    // total shows 5.
    const QString earlier = QStringLiteral(
        "ABC123      b0          BLUE WIDGET                               5       Z99");
    writeBytes(dataFile(QStringLiteral("ABC123")), crlfLines({earlier}));
    type("stockCodeBox", QStringLiteral("ABC123"));
    // Only four texts are given, so the location box starts empty; the loop sets it for each
    // press.
    fill({QStringLiteral("ABC123"), QStringLiteral("b1"), QStringLiteral("blue widget"),
          QStringLiteral("12")});
    QStringList expected = {earlier};
    for (const char* location : {"A01", "A03", "A02"}) {
        box("locationBox").setText(QString::fromLatin1(location));
        dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
        press("addSameButton");
        expected.append(
            QStringLiteral(
                "ABC123      b1          BLUE WIDGET                               12      ") +
            QString::fromLatin1(location));
        // Add Same empties only the location box and moves focus into it, so the next location can
        // be typed straight away.
        EXPECT_EQ(box("locationBox").text(), QString());
        EXPECT_EQ(window.focusWidget(), &box("locationBox"));
    }
    EXPECT_EQ(box("stockCodeBox").text(), QStringLiteral("ABC123"));
    EXPECT_EQ(box("batchBox").text(), QStringLiteral("b1"));
    EXPECT_EQ(box("quantityBox").text(), QStringLiteral("12"));
    EXPECT_EQ(box("totalDisplay").text(), QStringLiteral("Total: 5"));
    // The list shows its lines in sorted order, so the expected lines are sorted before they are
    // compared.
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(list("stockLineList").lines(), sorted);
    const QStringList fileLines =
        splitLines(decodeFileText(fileBytes(dataFile(QStringLiteral("ABC123")))));
    // The file keeps the order the lines were added in (A01, A03, A02) after the earlier line.
    // Each new line is padded to 86 characters.
    ASSERT_EQ(fileLines.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(fileLines[i], expected[i].leftJustified(86));
    // Three additions of four record lines each make 12 log lines.
    EXPECT_EQ(splitLines(decodeFileText(log())).size(), 12);
}

struct MissingCase {
    int emptyBox;
    const char* message;
};

class AddStockChecks : public AddStockTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(AddStockChecks, StopAtTheFirstEmptyBoxWithItsMessageAndFocus) {
    fillValid();
    // Every box from emptyBox onward is cleared, so only the first empty box can be the one
    // reported. For example, emptyBox 2 leaves description, quantity and location empty, and the
    // message must be "Invalid Description".
    for (int i = GetParam().emptyBox; i < 5; ++i)
        box(kBoxes[i]).clear();
    dialogs.expectMessage(QString::fromLatin1(GetParam().message), QStringLiteral("Info"));
    press("addSameButton");
    EXPECT_EQ(window.focusWidget(), &box(kBoxes[GetParam().emptyBox]));
    EXPECT_EQ(dataEntries(), untouched());
}

INSTANTIATE_TEST_SUITE_P(Cases, AddStockChecks,
                         ::testing::Values(MissingCase{0, "Invalid Stock Code"},
                                           MissingCase{1, "Invalid Batch Number"},
                                           MissingCase{2, "Invalid Description"},
                                           MissingCase{3, "Invalid Quantity"},
                                           MissingCase{4, "Invalid Location"}));

TEST_F(AddStockTest, ViewOnlyRefusesBeforeAnyCheck) {
    // All boxes are still empty, so a "View Only" message rather than "Invalid Stock Code" shows
    // that the mode is checked first.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    for (const char* button : {"addButton", "addSameButton"}) {
        dialogs.expectMessage(QStringLiteral("This Workstation Is In View Only Mode"),
                              QStringLiteral("Info"));
        press(button);
    }
    EXPECT_EQ(dataEntries(), untouched());
}

TEST_F(AddStockTest, ACommaInAnyBoxIsRefusedAndNothingWritten) {
    for (int i = 0; i < 5; ++i) {
        QStringList texts = valid();
        // One box at a time gets a trailing comma while the others stay valid, so each box's check
        // is reached.
        texts[i] += u',';
        fill(texts);
        dialogs.expectMessage(QStringLiteral("Invalid Entry Please Remove Any Comma`s"),
                              QStringLiteral("RADU2"));
        press("addButton");
        EXPECT_EQ(box(kBoxes[i]).text().right(1), QStringLiteral(","))
            << "the boxes keep their text";
    }
    EXPECT_EQ(dataEntries(), untouched());
}

// The files hold one byte a character: "Ł" would have been stored as "?".
TEST_F(AddStockTest, ACharacterTheFilesCannotHoldIsRefusedByNameAndNothingWritten) {
    // Index i % 4 picks the character, so the fifth box (location) gets "Ł" again. left(4) keeps
    // the box's text short, so the bad character is the one named; for example, the quantity
    // becomes "12😀".
    const char* characters[] = {"Ł", "ő", "→", "😀"};
    for (int i = 0; i < 5; ++i) {
        QStringList texts = valid();
        const QString character = QString::fromUtf8(characters[i % 4]);
        texts[i] = texts[i].left(4) + character;
        fill(texts);
        dialogs.expectMessage(
            QStringLiteral("Invalid Entry Please Remove The Character \"%1\", It Cannot Be Stored")
                .arg(character),
            QStringLiteral("RADU2"));
        press("addButton");
        EXPECT_TRUE(box(kBoxes[i]).text().endsWith(character)) << "the boxes keep their text";
    }
    EXPECT_EQ(dataEntries(), untouched());
}

TEST_F(AddStockTest, ACodeThatCannotBeAFileNameIsRefusedBeforeAnythingIsWritten) {
    // The site folder is listed before and after the loop, so a file created there by a code such
    // as "../X" would show up.
    const QStringList outside = folderEntries(home.path(QStringLiteral("site")));
    for (const char* code : {"../X", "eod", "Backup", ".hidden", "a:b", "History", "previous",
                             "BACKUP.TXT", "con", "Nul.txt", "com1.abc", "LPT9.x"}) {
        QStringList texts = valid();
        texts[0] = QString::fromLatin1(code);
        fill(texts);
        dialogs.expectMessage(QStringLiteral("File Name Error"), QStringLiteral("ORB Info"));
        press("addButton");
        // The refused code is cleared and the cursor is put back in its box.
        EXPECT_EQ(box("stockCodeBox").text(), QString()) << code;
        EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
    }
    EXPECT_EQ(dataEntries(), untouched());
    EXPECT_EQ(folderEntries(home.path(QStringLiteral("site"))), outside);
    EXPECT_EQ(log(), QByteArray());
}

TEST_F(AddStockTest, AFolderInUseElsewhereIsReportedAndNothingWritten) {
    // The lock wait is cut to 50 ms, so the add gives up quickly while the other lock is held.
    window.state().record().setLockWait(50ms);
    HeldWriterLock otherWorkstation(dataFolder());
    // A typed code and a listed line are set up first, so the test can show that the refusal
    // clears both.
    type("stockCodeBox", QStringLiteral("X"));
    list("stockLineList").setLines({QStringLiteral("listed")});
    fillValid();
    dialogs.expectMessage(
        QStringLiteral("Stock File Is Being Accessed By Another User, Please Try Again"),
        QStringLiteral("ORB Info"));
    press("addButton");
    EXPECT_FALSE(filesystem::exists(dataFile(QStringLiteral("ABC123"))));
    EXPECT_EQ(log(), QByteArray());
    EXPECT_EQ(box("stockCodeBox").text(), QString());
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(AddStockTest, AVanishedDataFolderIsReportedWithItsReason) {
    // The data folder is removed entirely, so the add's first change to it fails, and the message
    // must carry the path and the system's reason.
    ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
    fillValid();
    dialogs.expectMessage(
        QStringLiteral("Cannot change \"%1\": No such file or directory").arg(dataFolder()),
        QStringLiteral("ORB Info"));
    press("addButton");
    EXPECT_EQ(box("stockCodeBox").text(), QString());
}

TEST_F(AddStockTest, AKeptBatchComesBackAtTheNextCodeAfterAddToStock) {
    box("batchBox").setText(QStringLiteral("b1"));
    // With Keep Batch ticked, Add To Stock still empties the batch box, but entering the next code
    // fills it again with "b1".
    child<QCheckBox>(window, "keepBatchCheck").setChecked(true);
    fillValid();
    dialogs.expectMessage(QStringLiteral("Stock File Updated"), QStringLiteral("Info"));
    press("addButton");
    EXPECT_EQ(box("batchBox").text(), QString());
    type("stockCodeBox", QStringLiteral("N"));
    EXPECT_EQ(box("batchBox").text(), QStringLiteral("b1"));
}

}  // namespace
