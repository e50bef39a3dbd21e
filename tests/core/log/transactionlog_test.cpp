/*
 * Tests the transaction log's record format and the "eod" file that holds it. A record is four
 * CRLF lines: the kind, the detail, "At <time>" with an optional " on <workstation>", and a
 * separator of eleven dashes. Record reads the time and workstation back out of the third line.
 * groupRecords splits a field list into records and flags a trailing partial one. read, exists and
 * empty work on the log in a data folder; empty moves the contents that were read into
 * History/<yyyy-MM-dd>.eod.
 */
#include "core/log/transactionlog.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

namespace {

TEST(TransactionLog, RecordIsFourLines) {
    EXPECT_EQ(transactionlog::record(transactionlog::kAddition, QStringLiteral("ABC  LINE"),
                                     QStringLiteral("08:30:05")),
              QByteArray("Addition To Stock\r\nABC  LINE\r\nAt 08:30:05\r\n-----------\r\n"));
}

// The workstation rides on the time line, so the record stays four lines the older program reads;
// a time line without it (the older program's) reads as before.
TEST(TransactionLog, ARecordNamesItsWorkstationAfterTheTimeAndOldRecordsReadWithoutOne) {
    // With a workstation given, the third line gets " on PACK-1" and the record stays four lines.
    EXPECT_EQ(
        transactionlog::record(transactionlog::kIssue, QStringLiteral("ABC  LINE"),
                               QStringLiteral("14:02:11"), QStringLiteral("PACK-1")),
        QByteArray("Issue From Stock\r\nABC  LINE\r\nAt 14:02:11 on PACK-1\r\n-----------\r\n"));
    // A line is split at " on " after the "At " prefix. A line with no "At " prefix comes back
    // whole as the time, with no workstation.
    const struct {
        const char* line;
        const char* time;
        const char* workstation;
    } cases[] = {{"At 14:02:11 on PACK-1", "14:02:11", "PACK-1"},
                 {"At 14:02:11 on GOODS IN 2", "14:02:11", "GOODS IN 2"},
                 {"At 14:02:11", "14:02:11", ""},
                 {"At 9:05:00", "9:05:00", ""},
                 {"written by hand", "written by hand", ""}};
    for (const auto& c : cases) {
        const transactionlog::Record record{QStringLiteral("Issue From Stock"), QStringLiteral("D"),
                                            QString::fromLatin1(c.line),
                                            transactionlog::kSeparator};
        EXPECT_EQ(record.timeOfDay(), QString::fromLatin1(c.time)) << c.line;
        EXPECT_EQ(record.workstation(), QString::fromLatin1(c.workstation)) << c.line;
    }
}

// Six fields make one whole record plus the first two fields of a second. Only the whole one is
// kept, and cutInsideRecord is set; the first four fields alone leave it clear.
TEST(TransactionLog, GroupsFieldsFourAtATimeAndReportsACut) {
    const QStringList fields = {QStringLiteral("Issue From Stock"), QStringLiteral("D1"),
                                QStringLiteral("At 10:00:00"),      QStringLiteral("-----------"),
                                QStringLiteral("Amend Stock Item"), QStringLiteral("D2")};
    const transactionlog::Grouped grouped = transactionlog::groupRecords(fields);
    ASSERT_EQ(grouped.records.size(), 1);
    EXPECT_EQ(grouped.records[0].kind, QStringLiteral("Issue From Stock"));
    EXPECT_EQ(grouped.records[0].detail, QStringLiteral("D1"));
    EXPECT_EQ(grouped.records[0].time, QStringLiteral("At 10:00:00"));
    EXPECT_TRUE(grouped.cutInsideRecord);
    EXPECT_FALSE(transactionlog::groupRecords(fields.mid(0, 4)).cutInsideRecord);
}

TEST(TransactionLog, ReadsEmptiesAndTellsWhetherItIsEmpty) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    // A freshly made data folder has a log file, and that file is empty.
    EXPECT_TRUE(transactionlog::exists(folder));
    EXPECT_TRUE(transactionlog::read(folder).value().isEmpty());
    const QByteArray one = "Addition To Stock\r\nX\r\nAt 01:02:03\r\n-----------\r\n";
    writeBytes(folder.filePath(QStringLiteral("eod")), one);
    const transactionlog::Contents shown = transactionlog::read(folder).value();
    EXPECT_FALSE(shown.isEmpty());
    // One four-line record reads as four fields.
    EXPECT_EQ(shown.fields.size(), 4);
    // empty returns a falsy status on success. It moves exactly the read bytes into the day's
    // history file and leaves the log empty.
    ASSERT_FALSE(transactionlog::empty(folder, shown, QDate(2026, 3, 9)));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("eod"))), QByteArray());
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("History/2026-03-09.eod"))), one);
    EXPECT_TRUE(transactionlog::read(folder).value().isEmpty());
}

TEST(TransactionLog, EmptyingKeepsRecordsAppendedSinceTheRead) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    const QByteArray printed = "Addition To Stock\r\nX\r\nAt 01:02:03\r\n-----------\r\n";
    const QByteArray later = "Issue From Stock\r\nY\r\nAt 01:02:09\r\n-----------\r\n";
    writeBytes(folder.filePath(QStringLiteral("eod")), printed);
    const transactionlog::Contents shown = transactionlog::read(folder).value();
    // This stands for another workstation appending a record after this one read the log.
    writeBytes(folder.filePath(QStringLiteral("eod")), printed + later);  // another workstation
    const QDate day(2026, 3, 9);
    // Only the bytes that were read are moved. The record appended later stays in the log.
    ASSERT_FALSE(transactionlog::empty(folder, shown, day));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("eod"))), later);
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("History/2026-03-09.eod"))), printed);
    // Emptied elsewhere in between: nothing of the new log goes.
    writeBytes(folder.filePath(QStringLiteral("eod")), later);
    // Emptying again with the old contents takes nothing from the log and adds nothing more to the
    // history file.
    ASSERT_FALSE(transactionlog::empty(folder, shown, day));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("eod"))), later);
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("History/2026-03-09.eod"))), printed);
}

TEST(TransactionLog, MissingIsNotAnExistingEmptyLog) {
    TempHome home;
    // The folder is only the bare home path, made without createDataFolder, so no log file exists
    // there.
    DataFolder folder(home.path());
    EXPECT_FALSE(transactionlog::exists(folder));
    const FileResult<transactionlog::Contents> read = transactionlog::read(folder);
    ASSERT_FALSE(read.ok());
    // The error names the log's full path and the system's reason for the failure.
    EXPECT_EQ(read.error().message(),
              QStringLiteral("Cannot read \"%1\": No such file or directory")
                  .arg(folder.filePath(QStringLiteral("eod"))));
}

}  // namespace
