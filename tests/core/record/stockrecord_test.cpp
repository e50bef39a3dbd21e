// The behaviour every store of the stock record shares, run against each: what a user or another
// workstation sees must not tell the files from the database.
#include "core/record/stockrecord.h"

#include "core/log/history.h"
#include "core/log/transactionlog.h"
#include "core/reports/allstock.h"
#include "core/stock/stockline.h"
#include "core/stocktake/applycount.h"
#include "core/stocktake/countset.h"
#include "core/text/codepage.h"
#include "core/text/textformat.h"
#include "support/stores.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Builds a padded stock line with one fixed description, so lines differ only in code, batch,
// quantity and location.
QString lineOf(const QString& code, const QString& batch, const QString& quantity,
               const QString& location) {
    return stockline::build(code, batch, QStringLiteral("BLUE WIDGETS"), quantity, location);
}

// The log record an addition writes, with PACK-1 as the workstation each time; tests compare whole
// logs against concatenations of these.
QByteArray additionOf(const QString& line, const QString& time) {
    return transactionlog::record(transactionlog::kAddition, line, time, QStringLiteral("PACK-1"));
}

// Adds `line` to its code's lines with its record, as Add to Stock does.
FileResult<StockRecord::Outcome> add(StockRecord& record, const QString& line,
                                     const QString& time = QStringLiteral("08:00:00")) {
    // The builder gets the code's current bytes and appends the line, encoded in the code page
    // with CRLF, so each call adds one line after those already held. The addition record goes in
    // the same commit. The code is taken from the line itself, so each line commits under its own
    // spelling.
    return record.commitStockChange(
        stockline::stockCode(line).toString(), [&](const QByteArray& current) {
            return std::optional(StockRecord::StockChange{
                current + codepage::encode(line + QStringLiteral("\r\n")), additionOf(line, time)});
        });
}

// Each test runs once per StoreKind listed in the instantiation at the end. SetUp makes a fresh
// store, and record() is the first workstation's view of it.
class StockRecordBehaviour : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store = makeStore(GetParam());
        ASSERT_NE(store, nullptr);
    }
    StockRecord& record() { return store->record(); }

    std::unique_ptr<TestStore> store;
    // ab4 and ab6 differ only in the letter case of their code, so a store must file both under
    // one name, in the order they were added.
    const QString ab4 = lineOf(QStringLiteral("ab100"), QStringLiteral("B4711"),
                               QStringLiteral("4"), QStringLiteral("A07"));
    const QString ab6 = lineOf(QStringLiteral("AB100"), QStringLiteral("B4712"),
                               QStringLiteral("6"), QStringLiteral("B02"));
    // "CAFÉ" and "€" are single bytes of the older program's code page.
    const QString cafe = lineOf(QStringLiteral("CAFÉ"), QStringLiteral("€1"), QStringLiteral("2.5"),
                                QStringLiteral("A01"));
};

// After three additions, both workstations must show the same names, bytes and lines. The second
// is opened after the commits, so it shows what reached the shared store, not what the first
// workstation holds.
TEST_P(StockRecordBehaviour, LinesAddedReadBackAsTheStockFileHoldsThemAtEveryWorkstation) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    ASSERT_EQ(add(record(), ab6).value(), StockRecord::Outcome::Committed);
    ASSERT_EQ(add(record(), cafe).value(), StockRecord::Outcome::Committed);

    const std::unique_ptr<StockRecord> second = store->secondWorkstation();
    for (StockRecord* at : {&record(), second.get()}) {
        // One code in any letter case, with or without its trailing blanks.
        const QStringList names = at->findStock(QStringLiteral("ab100  "));
        ASSERT_EQ(names.size(), 1);
        EXPECT_EQ(at->findStock(QStringLiteral("AB100")), names);
        // readStock gives the stored bytes: each line padded with its trailing blanks and ended by
        // CRLF, in the order added. readStockLines gives the same lines decoded and trimmed.
        EXPECT_EQ(at->readStock(names.first()).value(),
                  "ab100       B4711       BLUE WIDGETS                              4       A07   "
                  "      \r\n"
                  "AB100       B4712       BLUE WIDGETS                              6       B02   "
                  "      \r\n");
        EXPECT_EQ(at->readStockLines(names.first()).value(),
                  (QStringList{ab4.trimmed(), ab6.trimmed()}));
        const QStringList cafeNames = at->findStock(QStringLiteral("café"));
        ASSERT_EQ(cafeNames.size(), 1);
        // Read back raw, each of the two non-ASCII characters is the single code-page byte it was
        // encoded to, not UTF-8.
        EXPECT_EQ(at->readStock(cafeNames.first()).value(),
                  "CAF\xC9        \x80"
                  "1          BLUE WIDGETS                              2.5     A01         \r\n");
        // A prefix of a code finds nothing: the whole code must match, trailing blanks and letter
        // case aside.
        EXPECT_EQ(at->findStock(QStringLiteral("AB10")), QStringList());
        // Three lines under two codes give a count of 2.
        EXPECT_EQ(at->productLineCount().value(), 2);
    }
    // The complete stock list: every line of every code, in the program's list order.
    const FileResult<QStringList> listed =
        allstock::collect(*second, [](const QString& line) { return std::optional(line); });
    ASSERT_TRUE(listed.ok()) << listed.error().message().toStdString();
    // An identity visitor keeps every line, so this is the whole stock in list order, both AB100
    // lines before cafe.
    EXPECT_EQ(listed.value(), (QStringList{ab4.trimmed(), ab6.trimmed(), cafe.trimmed()}));
    // One addition record per commit, in commit order.
    EXPECT_EQ(record().readLog().value(), additionOf(ab4, QStringLiteral("08:00:00")) +
                                              additionOf(ab6, QStringLiteral("08:00:00")) +
                                              additionOf(cafe, QStringLiteral("08:00:00")));
}

TEST_P(StockRecordBehaviour, ARefusedChangeOrACodeThatCannotBeANameWritesNothing) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    const QByteArray log = record().readLog().value();

    QByteArray seen;
    // A builder that returns no change refuses the commit; Refused is an outcome, not an error.
    const FileResult<StockRecord::Outcome> refused =
        record().commitStockChange(QStringLiteral("AB100"), [&](const QByteArray& current) {
            seen = current;
            return std::optional<StockRecord::StockChange>();
        });
    EXPECT_EQ(refused.value(), StockRecord::Outcome::Refused);
    EXPECT_EQ(seen, codepage::encode(ab4 + QStringLiteral("\r\n")))
        << "the change is built from the lines as they stand";

    // None of these codes may become a stock name, so each fails with BadName. The builder would
    // add a line and a log record, but the checks after the loop show that neither was written.
    for (const char* code : {"eod", "../Data/eod", "A/B", ".lock"}) {
        const FileResult<StockRecord::Outcome> bad =
            record().commitStockChange(QString::fromLatin1(code), [&](const QByteArray&) {
                return std::optional(
                    StockRecord::StockChange{"x\r\n", additionOf(ab4, QStringLiteral("09:00:00"))});
            });
        ASSERT_FALSE(bad.ok()) << code;
        EXPECT_EQ(bad.error().kind, FileError::Kind::BadName) << code;
        EXPECT_EQ(record().findStock(QString::fromLatin1(code)), QStringList()) << code;
    }
    EXPECT_EQ(record().readLog().value(), log);
    EXPECT_EQ(record().productLineCount().value(), 1);
}

TEST_P(StockRecordBehaviour, TheLastLineTakenLeavesTheCodeWithNoneAndTheLogWithBothRecords) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    const QByteArray issue = transactionlog::record(
        transactionlog::kIssueAll, ab4, QStringLiteral("09:00:00"), QStringLiteral("PACK-2"));
    // Committing empty bytes removes the code: findStock no longer lists it and the count drops to
    // 0. The issue record is appended after the addition.
    const FileResult<StockRecord::Outcome> issued =
        record().commitStockChange(QStringLiteral("AB100"), [&](const QByteArray&) {
            return std::optional(StockRecord::StockChange{QByteArray(), issue});
        });
    ASSERT_EQ(issued.value(), StockRecord::Outcome::Committed);
    EXPECT_EQ(record().findStock(QStringLiteral("AB100")), QStringList());
    EXPECT_EQ(record().productLineCount().value(), 0);
    EXPECT_EQ(record().readLog().value(), additionOf(ab4, QStringLiteral("08:00:00")) + issue);
    // Added again, the code starts afresh.
    ASSERT_EQ(add(record(), ab6).value(), StockRecord::Outcome::Committed);
    // ab6 is then the code's only line, not one added after ab4.
    EXPECT_EQ(record().readStockLines(record().findStock(QStringLiteral("ab100")).value(0)).value(),
              QStringList{ab6.trimmed()});
}

// The two additions are read as one log snapshot, and clearing with that snapshot must move
// exactly those records into the history of 14 December.
TEST_P(StockRecordBehaviour, ClearingMovesWhatWasReadIntoTheDaysHistoryAndKeepsWhatCameAfter) {
    ASSERT_EQ(add(record(), ab4, QStringLiteral("08:00:00")).value(),
              StockRecord::Outcome::Committed);
    ASSERT_EQ(add(record(), cafe, QStringLiteral("08:30:00")).value(),
              StockRecord::Outcome::Committed);
    const FileResult<transactionlog::Contents> printed = transactionlog::read(record());
    ASSERT_TRUE(printed.ok());
    // Another workstation adds after the report was printed, before the log is cleared.
    const std::unique_ptr<StockRecord> second = store->secondWorkstation();
    ASSERT_EQ(add(*second, ab6, QStringLiteral("17:00:00")).value(),
              StockRecord::Outcome::Committed);

    const QDate day(2026, 12, 14);
    // empty returns nullopt on success. It removes only the snapshot's records, so ab6's later
    // record stays in the live log.
    ASSERT_EQ(transactionlog::empty(record(), printed.value(), day), std::nullopt);
    EXPECT_EQ(second->readLog().value(), additionOf(ab6, QStringLiteral("17:00:00")));
    // What was read once is cleared once: the same report cleared again clears nothing more.
    ASSERT_EQ(transactionlog::empty(*second, printed.value(), day), std::nullopt);
    EXPECT_EQ(record().readLog().value(), additionOf(ab6, QStringLiteral("17:00:00")));

    // Every record is found once, in the history of its day or in today's log.
    const history::Query everything{QDate(2026, 12, 1), QDate(2026, 12, 15),
                                    history::Query::Match::Text, QString()};
    // An empty text query over 1–15 December, with 15 December as today, lists records from the
    // history days and from today's live log, each under the day where it was found.
    const FileResult<history::Found> found =
        history::find(*second, everything, QDate(2026, 12, 15));
    ASSERT_TRUE(found.ok()) << found.error().message().toStdString();
    QStringList seen;
    for (const history::Entry& entry : found.value().entries)
        seen.append(entry.day.toString(Qt::ISODate) + u' ' + entry.record.time + u' ' +
                    entry.record.detail);
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("2026-12-14 At 08:00:00 on PACK-1 ") + ab4,
                        QStringLiteral("2026-12-14 At 08:30:00 on PACK-1 ") + cafe,
                        QStringLiteral("2026-12-15 At 17:00:00 on PACK-1 ") + ab6,
                    }));
    // A batch traced across the days.
    const history::Query batch{QDate(), QDate(2026, 12, 15), history::Query::Match::Batch,
                               QStringLiteral("€1")};
    // With a null start date, cafe's batch is found once, in the cleared day's history, and
    // reading the days reports no problems.
    const FileResult<history::Found> traced = history::find(record(), batch, QDate(2026, 12, 15));
    ASSERT_TRUE(traced.ok());
    ASSERT_EQ(traced.value().entries.size(), 1);
    EXPECT_EQ(traced.value().entries[0].day, day);
    EXPECT_TRUE(traced.value().problems.isEmpty())
        << traced.value().problems.join(u'\n').toStdString();
}

TEST_P(StockRecordBehaviour,
       AChangeToLinesAnotherWorkstationIsChangingIsToldInUseAndWritesNothing) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    {
        // holdCode keeps AB100 busy as another workstation would. With a 200 ms lock wait, the add
        // gives up with InUse and the log keeps only ab4's record. Leaving the block drops the
        // hold, after which the same add commits.
        const std::unique_ptr<TestStore::Hold> held = store->holdCode(QStringLiteral("AB100"));
        record().setLockWait(200ms);
        const FileResult<StockRecord::Outcome> waited = add(record(), ab6);
        ASSERT_FALSE(waited.ok());
        EXPECT_EQ(waited.error().kind, FileError::Kind::InUse);
    }
    EXPECT_EQ(record().readLog().value(), additionOf(ab4, QStringLiteral("08:00:00")));
    EXPECT_EQ(add(record(), ab6).value(), StockRecord::Outcome::Committed)
        << "once the other is done";
}

TEST_P(StockRecordBehaviour, AViewOnlyWorkstationReadsEverythingAndChangesNothingWhoeverAsks) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    const FileResult<transactionlog::Contents> printed = transactionlog::read(record());
    ASSERT_TRUE(printed.ok());
    // In view-only mode commitStockChange fails with ViewOnly before calling the builder, and
    // clearing the log fails the same way. Reads still work and return the unchanged log and
    // lines. Turning the mode off allows changes again.
    record().setViewOnly(true);
    bool built = false;
    const FileResult<StockRecord::Outcome> refused =
        record().commitStockChange(QStringLiteral("AB100"), [&](const QByteArray&) {
            built = true;
            return std::optional<StockRecord::StockChange>();
        });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, FileError::Kind::ViewOnly);
    EXPECT_EQ(refused.error().message(), QStringLiteral("This Workstation Is In View Only Mode"));
    EXPECT_FALSE(built) << "refused before the lines are looked at";
    const FileStatus notCleared =
        transactionlog::empty(record(), printed.value(), QDate(2026, 12, 14));
    ASSERT_TRUE(notCleared.has_value());
    EXPECT_EQ(notCleared->kind, FileError::Kind::ViewOnly);
    EXPECT_EQ(record().readLog().value(), printed.value().bytes);
    EXPECT_EQ(record().readStockLines(record().findStock(QStringLiteral("AB100")).value(0)).value(),
              QStringList{ab4.trimmed()});

    record().setViewOnly(false);
    EXPECT_EQ(add(record(), ab6).value(), StockRecord::Outcome::Committed);
}

// A count applied at one workstation and then at another corrects once.
TEST_P(StockRecordBehaviour, AStockTakeAppliedAtTwoWorkstationsCorrectsOnce) {
    ASSERT_EQ(add(record(), ab4).value(), StockRecord::Outcome::Committed);
    ASSERT_EQ(add(record(), cafe).value(), StockRecord::Outcome::Committed);
    // Counting under location key "A" lists both lines, at A07 and A01. ab4 is counted as 3
    // against 4 expected and cafe as 2.5, as expected, so only ab4 is corrected.
    FileResult<stocktake::Listed> listed =
        stocktake::countOfLocations(record(), QStringLiteral("A"));
    ASSERT_TRUE(listed.ok());
    stocktake::Count count = listed.value().count;
    ASSERT_EQ(count.lines.size(), 2);
    for (stocktake::CountLine& line : count.lines)
        line.counted =
            line.expected.startsWith(u"ab100") ? QStringLiteral("3") : QStringLiteral("2.5");
    // A copy taken before applying, so the second workstation applies the count exactly as it was
    // made, with its expected quantities.
    stocktake::Count sameCount = count;
    const auto noMarks = [](qsizetype, stocktake::Mark, const QByteArray&) { return FileStatus(); };

    const stocktake::ApplyReport first = stocktake::applyCount(
        record(), count, QStringLiteral("10:00:00"), QStringLiteral("PACK-1"), noMarks);
    EXPECT_EQ(first.corrected, 1);
    const std::unique_ptr<StockRecord> second = store->secondWorkstation();
    // The second apply finds ab100 already at 3, not the 4 the count expected. It therefore
    // corrects nothing and lists that line as changed since it was counted.
    const stocktake::ApplyReport again = stocktake::applyCount(
        *second, sameCount, QStringLiteral("10:05:00"), QStringLiteral("PACK-2"), noMarks);
    EXPECT_EQ(again.corrected, 0);
    EXPECT_EQ(again.changedSinceCounted.size(), 1);
    // The corrected line is rewritten with quantity 3 and without the trailing blanks that added
    // lines carry.
    EXPECT_EQ(
        second->readStock(second->findStock(QStringLiteral("AB100")).value(0)).value(),
        QByteArray(
            "ab100       B4711       BLUE WIDGETS                              3       A07\r\n"));
    // Two additions and one amend, and the amend is the first workstation's, at 10:00:00.
    const QList<transactionlog::Record> records =
        transactionlog::groupRecords(readFileFields(second->readLog().value())).records;
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[2].kind, transactionlog::kAmend);
    EXPECT_EQ(records[2].time, QStringLiteral("At 10:00:00 on PACK-1"));
}

// Names each instance after its store kind, so a failure says which store it came from.
INSTANTIATE_TEST_SUITE_P(Stores, StockRecordBehaviour,
                         ::testing::Values(StoreKind::Files, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             return nameOf(info.param);
                         });

}  // namespace
