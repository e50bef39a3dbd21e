// Two files that read as one stock code, as the older program's code page spelling beside UTF-8
// or as two letter cases made by hand: the panel lists the stock of both and says so once, and
// no command changes either until one is renamed.

#include "core/stock/stockline.h"
#include "core/sys/filenames.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/windowfixture.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>

namespace {

// One test parameter set. firstBytes and secondBytes are raw byte names, not UTF-8 text; they go
// through filenames::decode so that SetUp, TearDown and folderBytes all build the same two paths.
struct Spelling {
    const char* name;
    const char* code;  // as typed, UTF-8
    const char* firstBytes;
    const char* secondBytes;  // the file names, in the order they are named
    const char* notice;       // UTF-8
};

class TwinFilesTest : public WindowFixture, public ::testing::WithParamInterface<Spelling> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        const QString code = QString::fromUtf8(GetParam().code);
        // inFirst is an ordinary line for the first file. inSecond is built the same way and has
        // its first parsed field passed through stockline::quarantined with "WET", so the two
        // files hold different lines.
        inFirst = stockline::build(code, QStringLiteral("B1"), QStringLiteral("FIRST FILE"),
                                   QStringLiteral("10"), QStringLiteral("A1"));
        inSecond = stockline::quarantined(
            readFields(stockline::build(code, QStringLiteral("B2"), QStringLiteral("SECOND FILE"),
                                        QStringLiteral("4"), QStringLiteral("A2")))
                .value(0),
            QStringLiteral("WET"));
        // Each file gets a single CRLF-ended line; the totals test relies on these quantities, 10
        // and 4.
        writeBytes(twin(GetParam().firstBytes), crlfLines({inFirst}));
        writeBytes(twin(GetParam().secondBytes), crlfLines({inSecond}));
    }

    // QTemporaryDir cannot remove a name that is no valid UTF-8.
    void TearDown() override {
        // Names are encoded back to bytes with filenames::encode so they match what SetUp wrote;
        // unlink's result is ignored, so a file that is already gone is no error.
        for (const char* name : {GetParam().firstBytes, GetParam().secondBytes})
            ::unlink(filenames::encode(twin(name)).constData());
    }

    QString twin(const char* nameBytes) const {
        return dataFile(filenames::decode(QByteArray(nameBytes)));
    }
    QString code() const { return QString::fromUtf8(GetParam().code); }
    QString notice() const { return QString::fromUtf8(GetParam().notice); }
    // Queues one expected message box under "ORB Info" and returns the script so that a whenShown
    // check can be chained onto it.
    ScriptedDialogs& expectNotice() {
        return dialogs.expectMessage(notice(), QStringLiteral("ORB Info"));
    }
    // The files and the log as they stand.
    QList<QByteArray> folderBytes() const {
        // Fixed order: first file, second file, then the "eod" log. Comparing two snapshots shows
        // whether any command wrote to any of them.
        return {fileBytes(twin(GetParam().firstBytes)), fileBytes(twin(GetParam().secondBytes)),
                fileBytes(dataFile(QStringLiteral("eod")))};
    }
    QStringList bothFilesLines() const {
        // Sorted so it can be compared directly with the list box, which holds the lines in order.
        QStringList lines = {readFields(inFirst).value(0), inSecond};
        lines.sort();
        return lines;
    }
    void select(const QString& line) {
        SortedListBox& lines = list("stockLineList");
        // Finds the row by exact text. ASSERT_GE ends this helper early and prints the missing
        // line.
        const qsizetype row = lines.lines().indexOf(line);
        ASSERT_GE(row, 0) << line.toStdString();
        lines.setCurrentIndex(lines.model()->index(int(row), 0));
    }

    QString inFirst, inSecond;
};

TEST_P(TwinFilesTest, TheLookupListsBothFilesAndSaysSoOncePerCode) {
    // These checks run while the notice is still up, so both files are already listed and the
    // total already reads 10 + 4 = 14.
    expectNotice().whenShown([this] {
        EXPECT_EQ(list("stockLineList").lines(), bothFilesLines());
        EXPECT_EQ(box("totalDisplay").text(), QStringLiteral("Total: 14"));
    });
    type("stockCodeBox", code());
    EXPECT_TRUE(dialogs.allPlayed());
    // The description comes from the first file's line, padded to 40 characters.
    EXPECT_EQ(box("descriptionBox").text(), QStringLiteral("FIRST FILE").leftJustified(40));

    // The same code again, with a trailing blank and back: no more notices.
    type("stockCodeBox", QStringLiteral(" "));
    // Backspace removes the blank and gives back the same code; no notice is queued for this step.
    QTest::keyClick(&box("stockCodeBox"), Qt::Key_Backspace);
    EXPECT_EQ(list("stockLineList").lines(), bothFilesLines());

    // Another code, then this one again: told again.
    QTest::keyClick(&box("stockCodeBox"), Qt::Key_Backspace);
    // A second Backspace drops the code's last character, which leaves a code with no lines.
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    expectNotice();
    // Typing that last character back restores the full code, which counts as a new lookup.
    type("stockCodeBox", code().right(1));
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(list("stockLineList").lines(), bothFilesLines());
}

TEST_P(TwinFilesTest, EveryChangeIsRefusedAndNothingWritten) {
    // The refusal names the data folder and repeats the parameter's notice.
    const QString refusal = QStringLiteral(
                                "Cannot change \"%1\": %2. Rename One Of Them Before Changing "
                                "This Stock.")
                                .arg(dataFolder(), notice());
    const QString first = readFields(inFirst).value(0);
    // Each entry pairs a button with the selection or input it needs first; the two add commands
    // need none.
    const struct {
        const char* button;
        std::function<void()> prepare;
    } commands[] = {
        {"addButton", [] {}},
        {"addSameButton", [] {}},
        {"amendButton",
         [&] {
             select(first);
             box("quantityBox").setText(QStringLiteral("5"));
         }},
        {"issueButton",
         [&] {
             select(first);
             box("quantityBox").setText(QStringLiteral("1"));
         }},
        {"issueAllButton", [&] { select(first); }},
        {"quarantineButton",
         [&] {
             select(first);
             dialogs.expectInput(QStringLiteral("Enter Details"),
                                 QStringLiteral("Brief Reason For Quarantine"),
                                 QStringLiteral("damp"), Dialogs::Entry::Plain);
         }},
        {"releaseButton", [&] { select(inSecond); }},
    };
    // The picking list is seeded so that a refused issue can be seen to leave it unchanged.
    list("pickingList").setLines({QStringLiteral("EARLIER ISSUE")});
    const QList<QByteArray> before = folderBytes();
    for (const auto& command : commands) {
        // The box is cleared after each refusal (checked below), so entering the code again brings
        // the notice again.
        expectNotice();
        box("stockCodeBox").setText(code());
        for (const char* name : {"batchBox", "descriptionBox", "quantityBox", "locationBox"})
            box(name).setText(QStringLiteral("X1"));
        command.prepare();
        dialogs.expectMessage(refusal, QStringLiteral("ORB Info"));
        press(command.button);
        EXPECT_TRUE(dialogs.allPlayed()) << command.button;
        // Both files and the log are compared byte for byte against the snapshot taken before all
        // seven commands.
        EXPECT_EQ(folderBytes(), before) << command.button;
        EXPECT_EQ(list("pickingList").lines(), QStringList{QStringLiteral("EARLIER ISSUE")});
        EXPECT_EQ(box("stockCodeBox").text(), QString()) << command.button;
        EXPECT_EQ(window.focusWidget(), &box("stockCodeBox")) << command.button;
    }
    // After every refusal, no file whose name contains ".intent" remains in the data folder.
    EXPECT_EQ(folderEntries(dataFolder()).filter(QStringLiteral(".intent")), QStringList());
}

// The lambda names each instance after Spelling::name, for example
// TwinFilesTest.../CodePageBesideUtf8.
INSTANTIATE_TEST_SUITE_P(
    Spellings, TwinFilesTest,
    ::testing::Values(
        Spelling{"CodePageBesideUtf8", "CAFÉ", "CAF\xc3\x89", "CAF\xc9",
                 "Two Files Hold Stock Code CAFÉ: CAFÉ (UTF-8) and CAFÉ (Windows-1252)"},
        Spelling{"TwoLetterCases", "abc", "ABC", "abc",
                 "Two Files Hold Stock Code abc: ABC and abc"}),
    [](const ::testing::TestParamInfo<Spelling>& info) { return std::string(info.param.name); });

}  // namespace
