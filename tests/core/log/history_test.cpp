/*
 * Tests how cleared transaction logs become per-day history files and how history::find searches
 * them. The fixture makes a fresh data folder. clearOn writes records into its "eod" log, then
 * empties that log into History/<yyyy-MM-dd>.eod for a chosen day. find takes a Query (from, to,
 * match kind, text) and today's date. It returns entries in day order, with today's uncleared log
 * counted as today, plus a list of problems for files it skipped in part or whole. The tests cover
 * text and batch matching, batch totals, days after today, a long range, damaged or non-plain
 * files, and a History that is a link or a plain file.
 */
#include "core/log/history.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/stock/stockline.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Every record names the same description, BLUE WIDGETS, and location, A07. Only kind, code,
// batch, quantity and time vary.
QByteArray recordOf(const QString& kind, const QString& code, const QString& batch,
                    const QString& quantity, const QString& time = QStringLiteral("12:00:00")) {
    return transactionlog::record(kind,
                                  stockline::build(code, batch, QStringLiteral("BLUE WIDGETS"),
                                                   quantity, QStringLiteral("A07")),
                                  time);
}

class History : public ::testing::Test {
protected:
    // The member order matters: home is built before createDataFolder uses its path, and data is
    // set before folder is built from it.
    History() : data(createDataFolder(home.path()).value()), folder(data) {}

    // The log holds `records` and is then cleared into the history of `day`, as after a printed
    // end-of-day report.
    void clearOn(const QDate& day, const QByteArray& records) {
        // The log is overwritten, not appended to, so each call clears exactly `records`.
        writeBytes(folder.filePath(QStringLiteral("eod")), records);
        const FileResult<transactionlog::Contents> shown = transactionlog::read(folder);
        ASSERT_TRUE(shown.ok());
        // empty returns a falsy status on success. It moves the contents just read into the
        // history file of `day` and leaves the log empty.
        ASSERT_FALSE(transactionlog::empty(folder, shown.value(), day));
    }

    TempHome home;
    QString data;
    DataFolder folder;
    const QDate today{2026, 12, 3};
};

TEST_F(History, ClearedRecordsAreFoundWithTheirDayBesideTodaysLog) {
    clearOn(QDate(2026, 12, 1),
            recordOf(transactionlog::kAddition, QStringLiteral("AB100"), QStringLiteral("B4711"),
                     QStringLiteral("10"), QStringLiteral("08:00:00")) +
                recordOf(transactionlog::kIssue, QStringLiteral("AB100"), QStringLiteral("B4711"),
                         QStringLiteral("4"), QStringLiteral("09:30:00")));
    clearOn(QDate(2026, 12, 2), recordOf(transactionlog::kAddition, QStringLiteral("XY9"),
                                         QStringLiteral("B0001"), QStringLiteral("5")));
    // Today's log is left uncleared. find must still read it, dated as today.
    writeBytes(folder.filePath(QStringLiteral("eod")),
               recordOf(transactionlog::kIssueAll, QStringLiteral("AB100"), QStringLiteral("B4711"),
                        QStringLiteral("6"), QStringLiteral("07:15:00")));
    // The day file holds the cleared bytes unchanged, under a yyyy-MM-dd name.
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("History/2026-12-02.eod"))),
              recordOf(transactionlog::kAddition, QStringLiteral("XY9"), QStringLiteral("B0001"),
                       QStringLiteral("5")));
    // The History folder sits in the data folder but must not show up among its stock files.
    EXPECT_FALSE(folder.listStockFiles().value().contains(QStringLiteral("History")))
        << "a folder, no stock file";

    // Typed in lower case, as a batch or text is often typed; found as stored.
    const history::Query query{QDate(2026, 9, 4), today, history::Query::Match::Text,
                               QStringLiteral("b4711")};
    // "b4711" matches both records of 12-01 and today's issue-all. The 12-02 record (XY9, B0001)
    // does not contain it, so it is missing from the three lines below.
    const FileResult<history::Found> found = history::find(folder, query, today);
    ASSERT_TRUE(found.ok()) << found.error().message().toStdString();
    // Each line gives the day as dd/MM/yyyy, then the time, the kind and the stock line, each
    // padded to a fixed column width.
    EXPECT_EQ(
        history::linesOf(found.value().entries),
        QStringList(
            {QStringLiteral("01/12/2026 08:00:00                   Addition To Stock          "
                            "AB100       B4711     "
                            "  BLUE WIDGETS                              10      A07         "),
             QStringLiteral("01/12/2026 09:30:00                   Issue From Stock           "
                            "AB100       B4711     "
                            "  BLUE WIDGETS                              4       A07         "),
             QStringLiteral("03/12/2026 07:15:00                   Issue All Stock            "
                            "AB100       B4711     "
                            "  BLUE WIDGETS                              6       A07         ")}));
    EXPECT_TRUE(found.value().problems.isEmpty());

    // Days outside the range are not read; nor is the log when today is outside it.
    const history::Query secondDay{QDate(2026, 12, 2), QDate(2026, 12, 2),
                                   history::Query::Match::Text, QString()};
    // Here the range is 12-02 only, so neither 12-01's file nor today's log is read. Empty text
    // matches every record, which leaves just the XY9 addition.
    const FileResult<history::Found> onlySecond = history::find(folder, secondDay, today);
    ASSERT_TRUE(onlySecond.ok());
    ASSERT_EQ(onlySecond.value().entries.size(), 1);
    EXPECT_EQ(onlySecond.value().entries[0].day, QDate(2026, 12, 2));
}

TEST_F(History, BatchTraceTotalsWhatWasAddedAmendedAndIssuedAcrossDays) {
    // B47110 only begins like B4711, so a batch trace must not count it.
    clearOn(QDate(2026, 12, 1), recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                         QStringLiteral("B4711"), QStringLiteral("10")) +
                                    recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                             QStringLiteral("B47110"), QStringLiteral("3")));
    clearOn(QDate(2026, 12, 2), recordOf(transactionlog::kAmend, QStringLiteral("AB100"),
                                         QStringLiteral("B4711"), QStringLiteral("8")) +
                                    recordOf(transactionlog::kIssue, QStringLiteral("AB100"),
                                             QStringLiteral("B4711"), QStringLiteral("2.5")));
    // CD200's batch X4711 only ends like B4711, so it must be left out too.
    writeBytes(folder.filePath(QStringLiteral("eod")),
               recordOf(transactionlog::kIssueAll, QStringLiteral("AB100"), QStringLiteral("B4711"),
                        QStringLiteral("5.5")) +
                   recordOf(transactionlog::kIssue, QStringLiteral("CD200"),
                            QStringLiteral("X4711"), QStringLiteral("1")));

    // Typed in lower case; kept as typed in upper case.
    const history::Query trace{QDate(2026, 9, 4), today, history::Query::Match::Batch,
                               QStringLiteral("b4711")};
    const FileResult<history::Found> found = history::find(folder, trace, today);
    ASSERT_TRUE(found.ok());
    QList<QDate> days;
    QStringList kinds;
    for (const history::Entry& entry : found.value().entries) {
        days.append(entry.day);
        kinds.append(entry.record.kind);
    }
    // A batch that only begins or ends like the traced one is another batch.
    EXPECT_EQ(kinds, QStringList({transactionlog::kAddition, transactionlog::kAmend,
                                  transactionlog::kIssue, transactionlog::kIssueAll}));
    // The issue-all comes from today's uncleared log, so its entry is dated today.
    EXPECT_EQ(days,
              QList<QDate>({QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 2), today}));
    // All four matched records share code AB100 and batch B4711, so they give a single total.
    const QList<history::Total> totals = history::totals(found.value().entries);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(history::lineOf(totals[0]),
              QStringLiteral("AB100       B4711       10          8           1"));
}

// A workstation whose clock was ahead cleared its log into a day after today. It was cleared
// before now, so a range that reaches today reaches it; one that ends before today names it.
TEST_F(History, ADayAfterTodayIsFoundUpToTodayAndNamedWhereLeftOut) {
    clearOn(QDate(2026, 12, 1), recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                         QStringLiteral("B4711"), QStringLiteral("10")));
    // 2099-01-01 is after `today` (2026-12-03).
    clearOn(QDate(2099, 1, 1), recordOf(transactionlog::kIssue, QStringLiteral("AB100"),
                                        QStringLiteral("B4711"), QStringLiteral("4")));
    // Collects the days of the entries together with the problems, so each case checks both at
    // once.
    const auto daysFound = [&](const history::Query& query) {
        const FileResult<history::Found> found = history::find(folder, query, today);
        EXPECT_TRUE(found.ok());
        QList<QDate> days;
        for (const history::Entry& entry : found.value().entries)
            days.append(entry.day);
        return std::pair(days, found.value().problems);
    };
    const QList<QDate> both = {QDate(2026, 12, 1), QDate(2099, 1, 1)};
    // With no start date and an end of today, the trace covers every day file, including the one
    // dated after today.
    EXPECT_EQ(daysFound({QDate(), today, history::Query::Match::Batch, QStringLiteral("B4711")}),
              std::pair(both, QStringList()))
        << "a batch traced";
    // today.addDays(-89) is 2026-09-05, so the range is 90 days including today. Because it
    // reaches today, it also takes in the 2099 file.
    EXPECT_EQ(daysFound({today.addDays(-89), today, history::Query::Match::Text, QString()}),
              std::pair(both, QStringList()))
        << "the last 90 days";
    // This range ends on 12-02, before today. The 2099 file is left out and named in the problems
    // so the user knows where it went.
    EXPECT_EQ(
        daysFound({QDate(2026, 11, 1), QDate(2026, 12, 2), history::Query::Match::Text, QString()}),
        std::pair(
            QList<QDate>{QDate(2026, 12, 1)},
            QStringList{QStringLiteral(
                "History/2099-01-01.eod: its day is after today (the clock of the workstation "
                "that cleared the log was ahead), so a search that ends before today leaves it "
                "out; search up to today to see it")}));
}

// A long range is read in two halves at once; the days keep their order and a fault in either
// half is reported in the days' order.
TEST_F(History, ALongRangeKeepsTheDaysInOrder) {
    QList<QDate> cleared;
    // Forty days from 2026-10-01 run to 2026-11-09, each cleared with its own batch B0 to B39.
    for (int day = 0; day < 40; ++day) {
        cleared.append(QDate(2026, 10, 1).addDays(day));
        clearOn(cleared.last(), recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                         QStringLiteral("B%1").arg(day), QStringLiteral("1")));
    }
    // Overwriting two day files with bytes that do not begin a record makes one fault fall in each
    // part of the range.
    writeBytes(data + QStringLiteral("History/2026-10-03.eod"), "cut");
    writeBytes(data + QStringLiteral("History/2026-11-05.eod"), "cut");
    const FileResult<history::Found> found = history::find(
        folder, {QDate(2026, 9, 4), today, history::Query::Match::Text, QString()}, today);
    ASSERT_TRUE(found.ok());
    QList<QDate> days;
    for (const history::Entry& entry : found.value().entries)
        days.append(entry.day);
    // The two damaged days give no entries. Every other day must still appear, in date order.
    cleared.removeAll(QDate(2026, 10, 3));
    cleared.removeAll(QDate(2026, 11, 5));
    EXPECT_EQ(days, cleared);
    EXPECT_EQ(found.value().problems,
              QStringList({QStringLiteral("History/2026-10-03.eod: line 1 does not begin a record "
                                          "of the log; the rest of the file was left out"),
                           QStringLiteral("History/2026-11-05.eod: line 1 does not begin a record "
                                          "of the log; the rest of the file was left out")}));
}

TEST_F(History, ACutOrGarbledFileIsReadUpToTheFaultAndTheRestIsReported) {
    const QByteArray one = recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                    QStringLiteral("D1"), QStringLiteral("1"));
    const QByteArray two = recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                    QStringLiteral("D2"), QStringLiteral("1"));
    const QByteArray three = recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                      QStringLiteral("D3"), QStringLiteral("1"));
    // The folder is made by hand, since no clearOn call creates it in this test.
    ASSERT_TRUE(QDir(data).mkdir(QStringLiteral("History")));
    // Cut inside its third record, as by a disk that filled up under another program.
    writeBytes(data + QStringLiteral("History/2026-12-01.eod"), one + two + three.first(30));
    // Garbage between two records.
    writeBytes(data + QStringLiteral("History/2026-12-02.eod"), one + "\x81\xff garbage\r\n" + two);
    // A record whose separator is missing.
    writeBytes(data + QStringLiteral("History/2026-11-30.eod"), two + three.chopped(13) + one);
    writeBytes(data + QStringLiteral("History/2026-12-03.eod"), three);
    // A FIFO carries a day file's name. The expected problem shows find refuses it as not a plain
    // file instead of reading from it.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(data + QStringLiteral("History/2026-11-29.eod")).constData(),
                 0600),
        0);
    // An empty log for today adds no entries.
    writeBytes(folder.filePath(QStringLiteral("eod")), QByteArray());

    const history::Query all{QDate(2026, 9, 4), today, history::Query::Match::Text, QString()};
    const FileResult<history::Found> found = history::find(folder, all, today);
    ASSERT_TRUE(found.ok());
    // Each entry becomes its day of the month plus the batch, read from columns 12 to 23 of the
    // stock line.
    QStringList batches;
    for (const history::Entry& entry : found.value().entries)
        batches.append(entry.day.toString(QStringLiteral("dd ")) +
                       entry.record.detail.mid(12, 12).trimmed());
    EXPECT_EQ(batches, QStringList({QStringLiteral("30 D2"), QStringLiteral("01 D1"),
                                    QStringLiteral("01 D2"), QStringLiteral("02 D1"),
                                    QStringLiteral("03 D3")}));
    // Problems come in day order. The FIFO's message names its full path; the others name the file
    // relative to the data folder.
    EXPECT_EQ(
        found.value().problems,
        QStringList(
            {QStringLiteral(
                 "Cannot read \"%1History/2026-11-29.eod\": it is a pipe (FIFO), not a plain file")
                 .arg(data),
             QStringLiteral("History/2026-11-30.eod: the record from line 5 on is not whole; the "
                            "rest of the file was left out"),
             QStringLiteral("History/2026-12-01.eod: it ends inside the record from line 9 on; the "
                            "rest of the file was left out"),
             QStringLiteral("History/2026-12-02.eod: line 5 does not begin a record of the log; "
                            "the rest of the file was left out")}));
}

// `name` names the test instance. `link` chooses between History as a symbolic link to a folder
// outside the data folder and History as a plain file. `refusal` is the reason expected in both
// messages.
struct NoFolder {
    const char* name;
    bool link;
    const char* refusal;
};

class HistoryThatIsNoFolder : public History, public ::testing::WithParamInterface<NoFolder> {};

// Nothing is written through a planted link, and the day's records stay in the log.
TEST_P(HistoryThatIsNoFolder, IsRefusedAndTheLogKept) {
    // A folder outside the data folder, which must stay empty when History is a link to it.
    const QString outside = home.path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString history = data + QStringLiteral("History");
    if (GetParam().link)
        ASSERT_TRUE(QFile::link(outside, history));
    else
        writeBytes(history, "not a folder");
    const QByteArray records = recordOf(transactionlog::kAddition, QStringLiteral("AB100"),
                                        QStringLiteral("B4711"), QStringLiteral("10"));
    writeBytes(folder.filePath(QStringLiteral("eod")), records);

    // A FileStatus that holds an error tests true; the comparison reads its message.
    const FileStatus cleared = folder.clearLogIntoHistory(records, today);
    EXPECT_EQ(cleared ? cleared->message() : QString(),
              QStringLiteral("Cannot keep the history in \"%1\": %2")
                  .arg(history, QString::fromLatin1(GetParam().refusal)));
    // The refused clear leaves the log byte for byte, so the day's records are not lost.
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("eod"))), records);
    EXPECT_TRUE(folderEntries(outside).isEmpty());
    // No .intent file is left in the data folder after the refusal.
    EXPECT_FALSE(QFile::exists(data + QStringLiteral(".intent")));

    // Searching is refused for the same reason, rather than returning no entries.
    const FileResult<history::Found> found = history::find(
        folder, {QDate(2026, 9, 4), today, history::Query::Match::Text, QString()}, today);
    EXPECT_EQ(found.ok() ? QString() : found.error().message(),
              QStringLiteral("Cannot read the history from \"%1\": %2")
                  .arg(history, QString::fromLatin1(GetParam().refusal)));
}

// The fourth argument names each instance after NoFolder::name, giving
// Kinds/HistoryThatIsNoFolder.IsRefusedAndTheLogKept/Link and .../PlainFile.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryThatIsNoFolder,
    ::testing::Values(NoFolder{"Link", true,
                               "it is a symbolic link, not a folder of the data folder; nothing is "
                               "read or written through it"},
                      NoFolder{"PlainFile", false, "it is not a folder"}),
    [](const ::testing::TestParamInfo<NoFolder>& info) { return std::string(info.param.name); });

}  // namespace
