/*
 * Exercises the commands that change an existing stock line in the ABC123 file: Amend, Issue,
 * Issue All, Quarantine and Release. Each test writes the file with stock(), selects a line with
 * select(), scripts the dialogs, presses a command and then compares the file bytes, the
 * end-of-day record built by record(), the lists, the boxes and the focus. Lines are looked up and
 * compared in the form readFields gives back (asRead), which is what the list shows. Further cases
 * cover refusals, a line changed by another workstation meanwhile, a held folder lock and a read
 * fault injected after the change is written.
 */
#include "core/folder/datafolder.h"
#include "core/stock/stockline.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/heldlock.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QLineEdit>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Builds an ABC123 BLUE WIDGET line through stockline::build, with the batch, quantity and
// location given.
QString line(const char* batch, const char* quantity, const char* location) {
    return stockline::build(QStringLiteral("ABC123"), QString::fromLatin1(batch),
                            QStringLiteral("BLUE WIDGET"), QString::fromLatin1(quantity),
                            QString::fromLatin1(location));
}

// The first field readFields returns for a written line; select looks for this form in the list.
QString asRead(const QString& written) {
    return readFields(written).value(0);
}

// The first 66 characters of a B1 line: a 12-character code field, a 12-character batch field and
// the description padded to 42, so the quantity starts at column 67.
const QString kHead = QStringLiteral("ABC123      B1          BLUE WIDGET") + QString(31, u' ');

class ChangeStockTest : public WindowFixture {
protected:
    // Setting the code box lists the file's lines, and select searches that list.
    void stock(const QStringList& lines) {
        writeBytes(dataFile(QStringLiteral("ABC123")), crlfLines(lines));
        box("stockCodeBox").setText(QStringLiteral("ABC123"));
    }
    void select(const QString& written) {
        SortedListBox& lines = list("stockLineList");
        const qsizetype row = lines.lines().indexOf(asRead(written));
        // A missing line records a fatal failure, but that only returns from select; the calling
        // test goes on with its selection unchanged.
        ASSERT_GE(row, 0);
        lines.setCurrentIndex(lines.model()->index(int(row), 0));
    }
    QByteArray stockBytes() { return fileBytes(dataFile(QStringLiteral("ABC123"))); }
    QByteArray log() { return fileBytes(dataFile(QStringLiteral("eod"))); }
    // The end-of-day entry expected for one change, in the same layout the add tests check.
    static QByteArray record(const char* kind, const QString& detail) {
        return QByteArray(kind) + "\r\n" + detail.toLatin1() +
               "\r\nAt 08:30:00 on PACK-1\r\n-----------\r\n";
    }
};

struct AmendRow {
    const char* name;
    const char* quantity;
    const char* location;
    const char* kind;
    const char* amendedTail;  // from column 67
};

class AmendTable : public ChangeStockTest, public ::testing::WithParamInterface<AmendRow> {};

TEST_P(AmendTable, WritesTheAmendedLineAndItsRecord) {
    // This second line must come through every amend unchanged and counts 3 towards the total.
    const QString other = line("B0", "3", "Z9");
    stock({line("B1", "10", "A1"), other});
    select(line("B1", "10", "A1"));
    box("quantityBox").setText(QString::fromLatin1(GetParam().quantity));
    box("locationBox").setText(QString::fromLatin1(GetParam().location));
    const QString amended = kHead + QString::fromLatin1(GetParam().amendedTail);
    // Rows whose kind mentions "Zero" expect the confirmation question, which is answered Yes.
    const bool zero = QByteArray(GetParam().kind).contains("Zero");
    if (zero)
        dialogs.expectQuestion(QStringLiteral("Zero This Stock Line"), QStringLiteral("Info"),
                               Dialogs::Answer::Yes);
    press("amendButton");
    EXPECT_TRUE(dialogs.allPlayed());
    // Amending to zero removes the line from the file altogether, while the record still logs it
    // with quantity 0.
    EXPECT_EQ(stockBytes(),
              zero ? crlfLines({asRead(other)}) : crlfLines({amended, asRead(other)}));
    EXPECT_EQ(log(), record(GetParam().kind, amended));
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
    EXPECT_EQ(box("quantityBox").text(), QString());
    EXPECT_EQ(box("locationBox").text(), QString());
    // The total adds the other line's 3 to the amended quantity; for the QuantityOnly row that is
    // 3 + 12 = 15.
    EXPECT_EQ(
        box("totalDisplay").text(),
        zero ? QStringLiteral("Total: 3")
             : QStringLiteral("Total: ") + QString::number(3 + stockline::quantityValue(amended)));
}

// An empty box keeps that field as it was: LocationOnly keeps 10, and "c3" is stored as "C3". With
// both boxes empty the line is amended to zero. The quantity fills eight columns, then the
// location follows.
INSTANTIATE_TEST_SUITE_P(
    Rows, AmendTable,
    ::testing::Values(AmendRow{"QuantityOnly", "12", "", "Amend Stock Item", "12      A1"},
                      AmendRow{"LocationOnly", "", "c3", "Amend Stock Item", "10      C3"},
                      AmendRow{"Both", "7", "c3", "Amend Stock Item", "7       C3"},
                      AmendRow{"Zero", "", "", "Stock Item Amended To Zero", "0       A1"}),
    [](const ::testing::TestParamInfo<AmendRow>& info) { return std::string(info.param.name); });

TEST_F(ChangeStockTest, AmendRefusesACommaANegativeQuantityAndANoToZero) {
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    const QByteArray before = stockBytes();
    // Three refusals in a row: a comma, a negative quantity, and No to zeroing. None of them may
    // change the file or write a record.
    box("locationBox").setText(QStringLiteral("A,1"));
    dialogs.expectMessage(QStringLiteral("Invalid Entry Please Remove Any Comma`s"),
                          QStringLiteral("RADU2"));
    press("amendButton");
    box("locationBox").clear();
    box("quantityBox").setText(QStringLiteral("-2"));
    dialogs.expectMessage(QStringLiteral("Invalid Quantity"), QStringLiteral("Info"));
    press("amendButton");
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
    box("quantityBox").clear();
    // With both boxes empty, Amend means zero the line, so the question is asked, and answering No
    // must leave everything as it was.
    dialogs.expectQuestion(QStringLiteral("Zero This Stock Line"), QStringLiteral("Info"),
                           Dialogs::Answer::No);
    press("amendButton");
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
    EXPECT_EQ(stockBytes(), before);
    EXPECT_EQ(log(), QByteArray());
}

TEST_F(ChangeStockTest, AmendAndQuarantineRefuseACharacterTheFilesCannotHold) {
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    // The location's first character, "Ł", cannot be stored, so Amend refuses and names it.
    box("locationBox").setText(QStringLiteral("Łódź"));
    dialogs.expectMessage(
        QStringLiteral("Invalid Entry Please Remove The Character \"Ł\", It Cannot Be Stored"),
        QStringLiteral("RADU2"));
    press("amendButton");
    EXPECT_EQ(stockBytes(), crlfLines({line("B1", "10", "A1")}));

    // A quarantine reason holding "→" is refused and the reason is asked for again. "wet straße"
    // is accepted, since "ß" fits in one byte, and it is upper-cased to "WET STRAßE".
    dialogs
        .expectInput(QStringLiteral("Enter Details"), QStringLiteral("Brief Reason For Quarantine"),
                     QStringLiteral("wet →"), Dialogs::Entry::Plain)
        .expectMessage(
            QStringLiteral("Invalid Entry Please Remove The Character \"→\", It Cannot Be Stored"),
            QStringLiteral("RADU2"))
        .expectInput(QStringLiteral("Enter Details"), QStringLiteral("Brief Reason For Quarantine"),
                     QStringLiteral("wet straße"), Dialogs::Entry::Plain);
    press("quarantineButton");
    // The quarantine marker is written after the read line padded to 85 characters: "BONDED",
    // padding, then the reason. Quarantine writes no end-of-day record.
    EXPECT_EQ(stockBytes(), crlfLines({asRead(line("B1", "10", "A1")).leftJustified(85) +
                                       QStringLiteral("BONDED    WET STRAßE")}));
    EXPECT_EQ(log(), QByteArray());
}

// Issuing .99999 from 1 would leave 0.00000999999999995449, pushing the location out of its
// columns.
TEST_F(ChangeStockTest, AQuantityThatDoesNotFitItsColumnsIsRefused) {
    stock({line("B1", "1", "A1")});
    select(line("B1", "1", "A1"));
    box("quantityBox").setText(QStringLiteral(".99999"));
    dialogs.expectMessage(QStringLiteral("Invalid Quantity"), QStringLiteral("Info"));
    press("issueButton");
    EXPECT_EQ(stockBytes(), crlfLines({line("B1", "1", "A1")}));
    EXPECT_EQ(log(), QByteArray());
    EXPECT_TRUE(list("pickingList").lines().isEmpty());
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
}

TEST_F(ChangeStockTest, IssueOfPartLeavesTheRestAndAddsThePickingLine) {
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    box("quantityBox").setText(QStringLiteral("4"));
    press("issueButton");
    // Issuing 4 of 10 rewrites the line with quantity 6 in the same columns.
    EXPECT_EQ(stockBytes(), crlfLines({kHead.left(65) + QStringLiteral(" 6       A1          ")}));
    EXPECT_EQ(log(), record("Issue From Stock", kHead + QStringLiteral("4       A1          ")));
    EXPECT_EQ(list("pickingList").lines(),
              QStringList{QStringLiteral("A1          ") + kHead.left(65) + u'4'});
    EXPECT_EQ(box("totalDisplay").text(), QStringLiteral("Total: 6"));
    // Focus stays on the quantity box, ready for the next issue.
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
}

TEST_F(ChangeStockTest, IssueOfTheWholeOnlyLineRemovesTheFile) {
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    box("quantityBox").setText(QStringLiteral("10"));
    press("issueButton");
    // Issuing all of the file's only line removes the file, empties the list, clears the
    // description and sets the total to 0.
    EXPECT_FALSE(filesystem::exists(dataFile(QStringLiteral("ABC123"))));
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_EQ(box("descriptionBox").text(), QString());
    EXPECT_EQ(box("totalDisplay").text(), QStringLiteral("Total: 0"));
}

TEST_F(ChangeStockTest, IssueChangesTheFirstOfIdenticalLinesAndQuarantineMarksThemAll) {
    const QString same = line("B1", "10", "A1");
    // Three identical lines follow a different one, so the file position of the line that changes
    // can be seen.
    stock({line("B0", "1", "Z9"), same, same, same});
    select(same);
    box("quantityBox").setText(QStringLiteral("4"));
    press("issueButton");
    const QString rest = kHead.left(65) + QStringLiteral(" 6       A1          ");
    // Only the first of the identical lines, the file's second line, is issued from; the other two
    // stay as written.
    EXPECT_EQ(stockBytes(),
              crlfLines({asRead(line("B0", "1", "Z9")), rest, asRead(same), asRead(same)}));

    // The list was reloaded after the issue, so the remaining identical line is selected again.
    select(same);
    dialogs.expectInput(QStringLiteral("Enter Details"),
                        QStringLiteral("Brief Reason For Quarantine"), QStringLiteral("wet"),
                        Dialogs::Entry::Plain);
    press("quarantineButton");
    const QString bonded = asRead(same).leftJustified(85) + QStringLiteral("BONDED    WET");
    // Quarantine marks every line still identical to the selected one. The line already issued
    // down to 6 no longer matches and stays unmarked.
    EXPECT_EQ(stockBytes(),
              crlfLines({asRead(line("B0", "1", "Z9")), asRead(rest), bonded, bonded}));
    EXPECT_EQ(log(), record("Issue From Stock", kHead + QStringLiteral("4       A1          ")));
}

TEST_F(ChangeStockTest, ReleaseGivesBackTheExactLineAndIssueRefusesAQuarantinedOne) {
    const QString original = line("B1", "10", "A1");
    stock({original});
    select(original);
    box("quantityBox").setText(QStringLiteral("5"));
    dialogs
        .expectInput(QStringLiteral("Enter Details"), QStringLiteral("Brief Reason For Quarantine"),
                     QStringLiteral("a, b"), Dialogs::Entry::Plain)
        .expectMessage(QStringLiteral("Please Remove All Comma`s From Your Text"),
                       QStringLiteral("RADU2"))
        .whenShown([this, original] { EXPECT_EQ(stockBytes(), crlfLines({original})); })
        .expectInput(QStringLiteral("Enter Details"), QStringLiteral("Brief Reason For Quarantine"),
                     QString(), Dialogs::Entry::Plain);
    press("quarantineButton");
    const QString bonded = asRead(original).leftJustified(85) + QStringLiteral("BONDED    ");
    EXPECT_EQ(stockBytes(), crlfLines({bonded}));
    // After a quarantine only the list is reloaded, so the quantity typed earlier stays in its
    // box.
    EXPECT_EQ(box("quantityBox").text(), QStringLiteral("5"))
        << "a list-only reload keeps the boxes";

    select(bonded);
    // Both issue commands refuse a quarantined line, and Quarantine refuses to mark it a second
    // time.
    for (const char* button : {"issueButton", "issueAllButton"}) {
        dialogs.expectMessage(
            QStringLiteral("Stock Item Is Quarantined And Not Available To Issue"),
            QStringLiteral("Info"));
        press(button);
    }
    dialogs.expectMessage(QStringLiteral("Stock Line Is Already Quarantined"),
                          QStringLiteral("Info"));
    press("quarantineButton");

    press("releaseButton");
    // The first 84 characters: the line as it was, as every reader sees it.
    EXPECT_EQ(stockBytes(), crlfLines({asRead(original).leftJustified(84)}));
    EXPECT_EQ(list("stockLineList").lines(), QStringList{asRead(original)});
    // After release the line is no longer quarantined, so a second Release is refused with its own
    // message.
    select(original);
    dialogs.expectMessage(QStringLiteral("Stock Line Is Not Quarantined"), QStringLiteral("Info"));
    press("releaseButton");
    // Neither quarantine nor release writes an end-of-day record.
    EXPECT_EQ(log(), QByteArray());
}

TEST_F(ChangeStockTest, ALineTooLongForTheMarkerIsNotQuarantined) {
    // The line is 90 characters long: kHead (66), "10      A1" (10), ten spaces and "NOTE". The
    // marker goes after column 85, and this line already runs past it, so Quarantine refuses and
    // leaves the line as it is.
    const QString tooLong =
        kHead + QStringLiteral("10      A1") + QString(10, u' ') + QStringLiteral("NOTE");
    stock({tooLong});
    select(tooLong);
    dialogs.expectMessage(
        QStringLiteral(
            "This Stock Line Is Too Long To Be Quarantined, Please Amend Its Location First"),
        QStringLiteral("Info"));
    press("quarantineButton");
    EXPECT_EQ(stockBytes(), crlfLines({tooLong}));
}

TEST_F(ChangeStockTest, IssueChecksTheQuantityInOrder) {
    stock({line("B1", "10", "A1")});
    struct Check {
        const char* quantity;
        const char* message;
    };
    // The checks run in this order: an empty quantity, a non-numeric one, then more than the 10
    // available. The line is selected again each time, and focus returns to the quantity box after
    // each refusal.
    for (const Check& check : {Check{"", "You Have Not Entered An Issue Quantity"},
                               Check{"abc", "You Have Not Entered An Issue Quantity"},
                               Check{"11", "You Cannot Issue More Than Is Available"}}) {
        select(line("B1", "10", "A1"));
        box("quantityBox").setText(QString::fromLatin1(check.quantity));
        dialogs.expectMessage(QString::fromLatin1(check.message), QStringLiteral("Info"));
        press("issueButton");
        EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
    }
    EXPECT_EQ(stockBytes(), crlfLines({line("B1", "10", "A1")}));
    EXPECT_TRUE(list("pickingList").lines().isEmpty());
}

struct RefusalCase {
    const char* button;
    const char* noSelection;
};

class ChangeCommand : public ChangeStockTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ChangeCommand, RefusesOnViewOnlyAndWithoutASelection) {
    stock({line("B1", "10", "A1")});
    // Without a selection each command names its own missing selection; the messages come from the
    // table below.
    dialogs.expectMessage(QString::fromLatin1(GetParam().noSelection), QStringLiteral("Info"));
    press(GetParam().button);
    EXPECT_EQ(window.focusWidget(), &box("quantityBox"));
    // With the workstation in view-only mode and a line selected, the refusal must be about the
    // mode instead.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    select(line("B1", "10", "A1"));
    dialogs.expectMessage(QStringLiteral("This Workstation Is In View Only Mode"),
                          QStringLiteral("Info"));
    press(GetParam().button);
    EXPECT_EQ(log(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChangeCommand,
    ::testing::Values(
        RefusalCase{"amendButton", "You Have Not Selected A Stock Line To Amend"},
        RefusalCase{"issueButton", "You Have Not Selected A Stock Line To Issue"},
        RefusalCase{"issueAllButton", "You Have Not Selected A Stock Line To Issue"},
        RefusalCase{"quarantineButton", "You Have Not Selected A Stock Line To Quarantine"},
        RefusalCase{"releaseButton",
                    "You Have Not Selected A Stock Line To Release From Quarantine"}));

TEST_F(ChangeStockTest, ALineChangedByAnotherWorkstationIsNotTouched) {
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    list("pickingList").setLines({QStringLiteral("EARLIER ISSUE")});
    // Another workstation issued from it meanwhile.
    writeBytes(dataFile(QStringLiteral("ABC123")),
               crlfLines({kHead.left(65) + QStringLiteral(" 7       A1")}));
    dialogs.expectMessage(
        QStringLiteral(
            "This Stock Line Has Been Changed By Another User, Please Check And Try Again"),
        QStringLiteral("ORB Info"));
    // Issue All compares the selected line with the file and refuses. It writes nothing and keeps
    // the picking list, and the list is reloaded to show the stored quantity 7.
    press("issueAllButton");
    EXPECT_EQ(stockBytes(), crlfLines({kHead.left(65) + QStringLiteral(" 7       A1")}));
    EXPECT_EQ(log(), QByteArray());
    EXPECT_EQ(list("pickingList").lines(), QStringList{QStringLiteral("EARLIER ISSUE")});
    EXPECT_EQ(list("stockLineList").lines(),
              QStringList{kHead.left(65) + QStringLiteral(" 7       A1")});
}

// Told of a bare failure, the user would issue the stock a second time.
TEST_F(ChangeStockTest, AChangeWhoseLinesCannotBeListedAgainIsSaidToBeMade) {
    // Puts everything back to the same starting point: clearing the code first makes setting it
    // reload the list, the log is emptied, the file is rewritten, the line is selected, 4 is
    // entered and the picking list is cleared.
    const auto prepare = [&] {
        box("stockCodeBox").clear();
        writeBytes(dataFile(QStringLiteral("eod")), "");
        stock({line("B1", "10", "A1")});
        select(line("B1", "10", "A1"));
        box("quantityBox").setText(QStringLiteral("4"));
        list("pickingList").clearLines();
    };
    // Count the file operations of an issue with its listing, and of the listing alone, so the
    // failure can be put at the listing's first. The first change of a folder also makes its
    // hidden work folder, so the count is taken from a second one.
    prepare();
    press("issueButton");
    prepare();
    // An empty plan sets no fault and starts the count that callsSincePlan reads.
    syscalls::planFault({});
    press("issueButton");
    const long issueAndListing = syscalls::callsSincePlan();
    box("stockCodeBox").clear();
    syscalls::planFault({});
    // Setting the code on its own runs just the listing, so this count is the listing's share of
    // the issue's count.
    box("stockCodeBox").setText(QStringLiteral("ABC123"));
    const long listing = syscalls::callsSincePlan();
    ASSERT_GT(listing, 0);

    prepare();
    dialogs.expectMessage(
        QStringLiteral("The Change Has Been Made, But The Stock Lines Could Not Be "
                       "Listed Again:\r\nCannot read \"%1\": Input/output error")
            .arg(dataFile(QStringLiteral("ABC123"))),
        QStringLiteral("ORB Info"));
    // The fault is put on the first call of the listing. For example, if issue plus listing took
    // 38 calls and the listing alone took 8, call 31 fails with EIO. The empty plan right after
    // stops any later fault.
    syscalls::planFault({issueAndListing - listing + 1, EIO, false});
    press("issueButton");
    syscalls::planFault({});
    // The change is written and logged, and the picking line is added, even though the list could
    // not be read again.
    EXPECT_EQ(stockBytes(), crlfLines({kHead.left(65) + QStringLiteral(" 6       A1          ")}));
    EXPECT_EQ(log(), record("Issue From Stock", kHead + QStringLiteral("4       A1          ")));
    EXPECT_EQ(list("pickingList").lines(),
              QStringList{QStringLiteral("A1          ") + kHead.left(65) + u'4'});
}

TEST_F(ChangeStockTest, AFolderInUseKeepsThePickingListAndWritesNothing) {
    window.state().record().setLockWait(50ms);
    stock({line("B1", "10", "A1")});
    select(line("B1", "10", "A1"));
    list("pickingList").setLines({QStringLiteral("EARLIER ISSUE")});
    box("quantityBox").setText(QStringLiteral("4"));
    // The other workstation's lock is taken only after the selection and quantity are set, so it
    // is the issue itself that waits and then gives up.
    HeldWriterLock otherWorkstation(dataFolder());
    dialogs.expectMessage(
        QStringLiteral("Stock File Is Being Accessed By Another User, Please Try Again"),
        QStringLiteral("ORB Info"));
    press("issueButton");
    EXPECT_EQ(stockBytes(), crlfLines({line("B1", "10", "A1")}));
    EXPECT_EQ(log(), QByteArray());
    EXPECT_EQ(list("pickingList").lines(), QStringList{QStringLiteral("EARLIER ISSUE")});
    // After the refusal the code box is cleared and focus returns to it, while the picking list
    // keeps its earlier line.
    EXPECT_EQ(box("stockCodeBox").text(), QString());
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

}  // namespace
