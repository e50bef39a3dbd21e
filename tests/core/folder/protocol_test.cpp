// Several processes change one data folder at once and are killed at random instants; single
// changes fail or are killed at each file operation in turn. Afterwards the folder must hold
// exactly what was acknowledged: no lost line, no line without its record, nothing half written.

#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/log/transactionlog.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/numbers.h"
#include "core/text/textformat.h"
#include "support/faultpoints.h"
#include "support/fixedclock.h"
#include "support/foldersnapshot.h"
#include "support/killstorm.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// An add of stock whose line carries its own id (upper case) in the location, so it can be traced.
FileResult<DataFolder::Outcome> addTraced(DataFolder& folder, const QString& code,
                                          const QString& id) {
    // The id goes in the last field given to stockline::build, which idOf reads back from position
    // 74, so lines in stock files and lines inside records can be matched by id.
    const QString line = stockline::build(code, QStringLiteral("B1"), QStringLiteral("ITEM"),
                                          QStringLiteral("1"), id);
    // The callback receives the stock file's current bytes and returns the new bytes (one CRLF
    // line appended) and a log record of the same line; the checks below require the two to stand
    // together or not at all.
    return folder.commitStockChange(code, [&](const QByteArray& current) {
        // Always returns a change, never an empty optional.
        return std::optional(DataFolder::StockChange{
            current + crlfLines({line}),
            transactionlog::record(transactionlog::kAddition, line, QStringLiteral("12:00:00"))});
    });
}

// Takes everything from position 74 onward, trimmed; with stock lines checked to be 86 characters,
// that leaves a field of 12 characters for the id.
QString idOf(const QString& line) {
    return line.mid(74).trimmed();
}

// What the folder holds, checked for wholeness: the ids of its stock lines and of its records.
struct Contents {
    // One entry per stock line across all stock files, duplicates kept so expectLinesMatchRecords
    // can detect them.
    QStringList lineIds;
    // One entry per record in the log, read from the record's detail line.
    QStringList recordIds;
};

// Collects the ids while checking wholeness with EXPECT rather than ASSERT, so one run reports
// every cut file, torn line and leftover instead of stopping at the first.
Contents checkedContents(DataFolder& folder) {
    Contents contents;
    // The listing is assumed to succeed here; value() is taken without checking ok().
    const QStringList names = folder.listStockFiles().value();
    for (const QString& name : names) {
        const QByteArray bytes = fileBytes(folder.filePath(name));
        // A stock file that does not end in CRLF has a last line cut short by an interrupted
        // write.
        EXPECT_TRUE(bytes.endsWith("\r\n")) << "stock file " << name.toStdString() << " is cut";
        for (const QString& line : splitLines(decodeFileText(bytes))) {
            // Any line whose length differs from 86 counts as torn, whether it is too short or two
            // pieces have run together.
            EXPECT_EQ(line.size(), 86) << "torn stock line in " << name.toStdString();
            contents.lineIds.append(idOf(line));
        }
    }
    // The log lives in the data folder under the name "eod"; an empty log is accepted because no
    // change may have been recorded yet.
    const QByteArray log = fileBytes(folder.filePath(QStringLiteral("eod")));
    EXPECT_TRUE(log.isEmpty() || log.endsWith("\r\n")) << "the log is cut";
    // groupRecords gathers the log's lines into records and sets cutInsideRecord when the last
    // record is incomplete.
    const transactionlog::Grouped grouped =
        transactionlog::groupRecords(splitLines(decodeFileText(log)));
    EXPECT_FALSE(grouped.cutInsideRecord) << "the log ends inside a record";
    for (const transactionlog::Record& record : grouped.records) {
        // Every record here comes from addTraced, so each must be an addition of a full-width
        // line, stamped with the fixed time, and closed by its separator.
        EXPECT_EQ(record.kind, transactionlog::kAddition);
        EXPECT_EQ(record.detail.size(), 86);
        EXPECT_EQ(record.time, QStringLiteral("At 12:00:00"));
        EXPECT_EQ(record.separator, QStringLiteral("-----------"));
        contents.recordIds.append(idOf(record.detail));
    }
    // The redo record stays as the last change left it, empty, committing nothing.
    for (const QString& name : folderEntries(folder.path()))
        EXPECT_TRUE(
            name == QStringLiteral(".lock") || name == QStringLiteral(".work") ||
            !name.startsWith(u'.') ||
            (name == QStringLiteral(".intent") && QFileInfo(folder.filePath(name)).size() == 0))
            << "left over after recovery: " << name.toStdString();
    // The work folder must be empty once recovery has run, whatever the point at which a writer
    // died.
    EXPECT_EQ(folderEntries(folder.workFolder()), QStringList())
        << "work files left over after recovery";
    return contents;
}

// Every line has exactly one record and every record its line.
void expectLinesMatchRecords(const Contents& contents) {
    // Copies are sorted so that equal lists mean the same ids with the same counts, whatever order
    // files and records were read in.
    QStringList lines = contents.lineIds, records = contents.recordIds;
    lines.sort();
    records.sort();
    EXPECT_EQ(lines, records);
    // A line doubled together with its record passes the comparison above, for example lines [A,
    // A] against records [A, A], but here the set of 1 differs from the list of 2.
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size())
        << "a line appears twice";
}

// Adds lines until the process is killed, keeping a journal per worker: a "B id" line before each
// add and an "R id ok|failed" line after it. An add with a B line but no R line was interrupted
// and may or may not stand.
void runWorker(const QString& dataFolder, const QString& journalPath, int worker,
               SharedCount& acknowledged) {
    DataFolder folder(dataFolder);
    // Several workers contend for this one folder, so each add is given up to 2000 ms for the
    // folder's lock.
    folder.setLockWait(2000ms);
    // Opened with O_APPEND and written with raw write calls, so each journal line is in the file
    // as soon as write returns and survives the process being killed right afterwards.
    const int journal =
        ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The same codes appear in upper and lower case; the test's last check requires the lower-case
    // ones to land in the upper-case files.
    static const char* codes[] = {"P0", "p0", "P1", "P2", "p2", "P3"};
    for (int seq = 0;; ++seq) {
        // For example worker 2, sequence 17 gives the id "W2-17".
        const QString id = QStringLiteral("W%1-%2").arg(worker).arg(seq);
        const QString code = QString::fromLatin1(codes[QRandomGenerator::global()->bounded(6)]);
        // The B line is written before the add starts, so an add that a kill cuts short still
        // leaves a trace in the journal.
        const QByteArray begin = QStringLiteral("B %1\n").arg(id).toLatin1();
        (void)!::write(journal, begin.constData(), size_t(begin.size()));
        // The add's file operations fall between the two journal writes, so a kill landing here
        // leaves the B line without an R line.
        const auto result = addTraced(folder, code, id);
        // The verdict is journalled only after the add returns; the test compares it with what the
        // folder holds.
        const QByteArray end =
            QStringLiteral("R %1 %2\n")
                .arg(id, result.ok() ? QStringLiteral("ok") : QStringLiteral("failed"))
                .toLatin1();
        (void)!::write(journal, end.constData(), size_t(end.size()));
        // Successful adds are counted in the count shared with runWorkersKilledAtRandom.
        if (result.ok())
            acknowledged.add();
    }
}

// Four workers share one data folder; the final checks use the journals to tell acknowledged,
// refused and interrupted adds apart.
TEST(SharedDataFolder, ManyWritersKilledAtRandomLoseNothingAcknowledged) {
    TempHome home;
    // The folder is created once, before the workers start, so every worker and the final check
    // open the same path.
    const QString data = createDataFolder(home.path()).value();
    const QString journals = home.path(QStringLiteral("journals/"));
    ASSERT_TRUE(QDir().mkpath(journals));
    // The return value is the number of workers killed, printed at the end.
    const int kills = runWorkersKilledAtRandom(4, 2000, [&](int worker, SharedCount& acknowledged) {
        runWorker(data, journals + QString::number(worker), worker, acknowledged);
    });

    DataFolder folder(data);
    // The checks below run only after this first read, so they inspect the folder as recovery
    // leaves it.
    ASSERT_TRUE(folder.readLog().ok());  // the first writer after the crash recovers
    const Contents contents = checkedContents(folder);
    expectLinesMatchRecords(contents);

    // A set, so that each journal entry is looked up without scanning every line.
    const QSet<QString> present(contents.lineIds.begin(), contents.lineIds.end());
    int acknowledged = 0;
    for (const QString& name : folderEntries(journals)) {
        for (const QString& entry : splitLines(decodeFileText(fileBytes(journals + name)))) {
            const QStringList parts = entry.split(u' ');
            // Only complete verdict lines with three fields count; B lines, and an R line torn by
            // a kill, are skipped.
            if (parts.size() != 3 || parts[0] != QStringLiteral("R"))
                continue;
            if (parts[2] == QStringLiteral("ok")) {
                // Each "ok" verdict must have its line in the folder; each "failed" verdict must
                // not, because a refused add must leave no trace.
                ++acknowledged;
                EXPECT_TRUE(present.contains(parts[1]))
                    << "acknowledged add lost: " << parts[1].toStdString();
            } else {
                EXPECT_FALSE(present.contains(parts[1]))
                    << "failed add applied: " << parts[1].toStdString();
            }
        }
    }
    // The run was asked for 2000 acknowledged adds, and the journals must show at least that many.
    EXPECT_GE(acknowledged, 2000);
    std::printf("%d adds acknowledged, %lld lines in all, %d writers killed\n", acknowledged,
                static_cast<long long>(contents.lineIds.size()), kills);
    // Codes typed in either case land in one file each.
    QStringList names = folder.listStockFiles().value();
    // Sorted so the comparison does not depend on listing order.
    names.sort();
    // Six codes in two cases must give exactly four stock files.
    EXPECT_EQ(names, (QStringList{QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"),
                                  QStringLiteral("P3")}));
}

// Only a successful result whose outcome is Committed counts; any other outcome is left out of the
// count.
bool wasCommitted(const FileResult<DataFolder::Outcome>& result) {
    return result.ok() && result.value() == DataFolder::Outcome::Committed;
}

// Workers issue from and move the lines of three stock files; every line carries its own batch.
void issueAndAmendForever(const QString& dataFolder, SharedCount& committed) {
    // Each worker opens its own DataFolder on the shared path.
    DataFolder folder(dataFolder);
    // Seeded with the process id so that each worker process draws its own sequence of codes,
    // lines and actions.
    QRandomGenerator random(quint32(::getpid()));
    for (;;) {
        const QString code = QStringLiteral("S%1").arg(random.bounded(3));
        const FileResult<QStringList> lines = folder.readStockLines(code);
        // An unreadable or empty stock file is retried with a fresh draw instead of ending the
        // worker.
        if (!lines.ok() || lines.value().isEmpty())
            continue;
        // Picks one of the file's lines at random; another worker may change that line before this
        // rewrite runs.
        const QString selected = lines.value()[random.bounded(int(lines.value().size()))];
        // A draw of 0 to 9: 0 to 2 amend the line (30 %), 3 issues all of it, and 4 to 9 issue
        // part of it.
        const int action = random.bounded(10);
        if (action < 3) {
            // The amended line gets a value of X0 to X99 drawn at random.
            const stockchange::Amend amended = stockchange::amend(
                selected, QString(), QStringLiteral("X%1").arg(random.bounded(100)));
            // rewriteStockFile is given the selected line, a rule that acts on its first match,
            // and the log record; only a Committed outcome is counted.
            if (wasCommitted(rewriteStockFile(
                    folder, code, selected, {LineRule::Scope::FirstMatch, amended.amendedLine},
                    transactionlog::record(amended.kind, amended.amendedLine,
                                           QStringLiteral("12:00:00")))))
                committed.add();
            continue;
        }
        // The selected line's quantity decides between issuing all and issuing part.
        const double available = stockline::quantityValue(selected);
        // A line holding 5 or less is always issued whole, and a part issue takes 1 to 5, so a
        // part never reaches a line's quantity: with 6 on hand, at most 5 go and at least 1 stays.
        const bool all = action == 3 || available <= 5;
        const stockchange::Issue issue =
            all ? stockchange::issueAll(selected)
                : stockchange::issuePart(selected, 1 + random.bounded(5));
        // The record's kind tells a whole issue from a part issue, and its detail later supplies
        // the quantity that the test adds up.
        if (wasCommitted(rewriteStockFile(
                folder, code, selected, {LineRule::Scope::FirstMatch, issue.newLine},
                transactionlog::record(all ? transactionlog::kIssueAll : transactionlog::kIssue,
                                       issue.logDetail, QStringLiteral("12:00:00")))))
            committed.add();
    }
}

// Three stock files are filled beforehand, and after the kills the quantities left on file plus
// those the log records as issued must equal what each file started with.
TEST(SharedDataFolder, IssuesAndAmendsFromManyKilledWritersAddUp) {
    TempHome home;
    const QString data = createDataFolder(home.path()).value();
    // Each change removes at most one line, so the lines cannot run out before the run ends.
    constexpr int kChanges = 800;
    // 800 / 3 + 10 gives 276 lines per code.
    constexpr int kLinesPerCode = kChanges / 3 + 10;
    // Each line starts at 100, so each code holds 276 × 100 = 27600 at the start.
    constexpr int kStartQuantity = 100;
    for (int code = 0; code < 3; ++code) {
        QStringList lines;
        for (int n = 0; n < kLinesPerCode; ++n)
            lines.append(stockline::build(
                QStringLiteral("S%1").arg(code), QStringLiteral("L%1-%2").arg(code).arg(n),
                QStringLiteral("ITEM"), QString::number(kStartQuantity), QStringLiteral("A1")));
        // Written directly rather than through DataFolder, so the log holds no records for the
        // starting stock and every record comes from the workers.
        writeBytes(data + QStringLiteral("S%1").arg(code), crlfLines(lines));
    }
    // Four workers run until 800 changes have been committed; the worker number is not used.
    const int kills = runWorkersKilledAtRandom(
        4, kChanges, [&](int, SharedCount& committed) { issueAndAmendForever(data, committed); });

    DataFolder folder(data);
    ASSERT_TRUE(folder.readLog().ok());  // the first writer after the crash recovers
    // onFile sums the quantities still in each stock file; issued sums, per code, the quantities
    // recorded by issue records.
    QHash<QString, double> onFile, issued;
    QStringList batches;
    for (const QString& name : folder.listStockFiles().value()) {
        const QByteArray bytes = fileBytes(folder.filePath(name));
        EXPECT_TRUE(bytes.endsWith("\r\n")) << "stock file " << name.toStdString() << " is cut";
        for (const QString& line : readFields(decodeFileText(bytes))) {
            // Each line must sit in the file named after its own stock code.
            EXPECT_EQ(stockline::stockCode(line).trimmed(), name);
            // A line shorter than 76 characters is taken as torn.
            EXPECT_GE(line.size(), 76) << "torn line in " << name.toStdString();
            // Each starting line has its own batch, so a batch seen twice means a line was copied.
            batches.append(line.mid(12, 12).trimmed());
            onFile[name] += stockline::quantityValue(line);
        }
    }
    const QByteArray log = fileBytes(folder.filePath(QStringLiteral("eod")));
    const transactionlog::Grouped grouped =
        transactionlog::groupRecords(readFields(decodeFileText(log)));
    EXPECT_FALSE(grouped.cutInsideRecord);
    int issues = 0, amends = 0;
    for (const transactionlog::Record& record : grouped.records) {
        EXPECT_EQ(record.separator, QStringLiteral("-----------"));
        EXPECT_EQ(record.time, QStringLiteral("At 12:00:00"));
        const QString code = stockline::stockCode(record.detail).trimmed().toString();
        if (record.kind == transactionlog::kIssue || record.kind == transactionlog::kIssueAll) {
            // The quantity issued is read from the record's detail at position 66, 8 characters
            // wide.
            issued[code] += numberValue(record.detail.mid(66, 8));
            ++issues;
        } else {
            // Any record that is not an issue must be an amend.
            EXPECT_TRUE(record.kind == transactionlog::kAmend) << record.kind.toStdString();
            ++amends;
        }
    }
    for (int code = 0; code < 3; ++code) {
        const QString name = QStringLiteral("S%1").arg(code);
        // Amends leave quantities unchanged, so per code, stock on file plus stock issued must
        // come back to 27600; a lost record, a doubled line or an issue applied twice breaks this
        // sum.
        EXPECT_DOUBLE_EQ(onFile.value(name) + issued.value(name), kLinesPerCode * kStartQuantity)
            << name.toStdString() << ": stock on file and stock issued do not add up";
    }
    EXPECT_EQ(QSet<QString>(batches.begin(), batches.end()).size(), batches.size())
        << "a line was duplicated";
    // At least 800 changes were committed, so at least that many records must be in the log.
    EXPECT_GE(issues + amends, kChanges);
    std::printf("%d issues and %d amends recorded, %d writers killed\n", issues, amends, kills);
}

// Runs once for each fault mode in kFaultModes.
class EveryFilePointOfAnAdd : public ::testing::TestWithParam<FaultMode> {};

// Each file operation of an add in turn fails (with a torn write where it writes) or is where the
// process dies: the add then stands whole or not at all, and a reported failure never stands.
TEST_P(EveryFilePointOfAnAdd, LeavesTheLineAndItsRecordTogetherOrNeither) {
    // atEveryFilePoint is given three steps: preparing a fresh folder, the action whose bool
    // result reports success, and a check that receives the run's outcome and the point at which
    // the fault struck.
    const int points = atEveryFilePoint(
        GetParam(),
        {[](const QString& data) {
             DataFolder setup(data);
             // Two earlier lines, so a fault while the file is rewritten must still leave both in
             // place.
             ASSERT_TRUE(addTraced(setup, QStringLiteral("P000"), QStringLiteral("OLD-1")).ok());
             ASSERT_TRUE(addTraced(setup, QStringLiteral("P000"), QStringLiteral("OLD-2")).ok());
         },
         [](const QString& data) {
             DataFolder folder(data);
             // The add reports success through ok().
             return addTraced(folder, QStringLiteral("P000"), QStringLiteral("NEW")).ok();
         },
         [](const QString& data, const FaultedRun& run, long point) {
             DataFolder folder(data);
             // checkedContents also requires every file to be whole and no leftovers after
             // recovery.
             const Contents contents = checkedContents(folder);
             expectLinesMatchRecords(contents);
             const bool applied = contents.lineIds.contains(QStringLiteral("NEW"));
             EXPECT_TRUE(contents.lineIds.contains(QStringLiteral("OLD-1")) &&
                         contents.lineIds.contains(QStringLiteral("OLD-2")))
                 << "an earlier line was lost at point " << point;
             // With any other outcome neither check applies, so the add may stand or not; only
             // wholeness and the match between lines and records are required.
             if (run.outcome == FaultedRun::Outcome::Succeeded) {
                 EXPECT_TRUE(applied) << "acknowledged add missing, fault at point " << point;
             }
             if (run.outcome == FaultedRun::Outcome::Failed) {
                 EXPECT_FALSE(applied)
                     << "add reported failed but applied, fault at point " << point;
             }
         }});
    // Fewer than 8 points would mean the faults missed most of the add's file operations.
    EXPECT_GE(points, 8);
    std::printf("%d file operations of an add failed in turn\n", points);
}

// One instance per fault mode, named by faultModeName.
INSTANTIATE_TEST_SUITE_P(Modes, EveryFilePointOfAnAdd, kFaultModes, faultModeName);

class EveryFilePointOfAClear : public ::testing::TestWithParam<FaultMode> {};

// A record of an added line whose second field holds the given id, which recordIds reads back.
QByteArray additionRecord(const QString& id) {
    return transactionlog::record(
        transactionlog::kAddition,
        stockline::build(QStringLiteral("P000"), id, QStringLiteral("ITEM"), QStringLiteral("1"),
                         QStringLiteral("A1")),
        QStringLiteral("12:00:00"));
}

// Reads the field that additionRecord fills with the id, at position 12 and 12 characters wide.
QStringList recordIds(const QByteArray& bytes) {
    QStringList ids;
    const transactionlog::Grouped grouped =
        transactionlog::groupRecords(readFields(decodeFileText(bytes)));
    // A record cut short at the end of the file fails the test.
    EXPECT_FALSE(grouped.cutInsideRecord);
    for (const transactionlog::Record& record : grouped.records)
        ids.append(record.detail.mid(12, 12).trimmed());
    return ids;
}

// Each file operation of clearing the log into the history in turn fails (with a torn write
// where it writes) or is where the process dies: afterwards each record is in the log or in the
// history, exactly once, and a reported failure changed nothing. The next writer completes the
// clearing from whatever state it was left in (the log emptied in place where nothing was added
// since the print, replaced otherwise), and never takes that state for one it must set aside.
TEST_P(EveryFilePointOfAClear, LeavesEachRecordInTheLogOrInTheHistoryOnce) {
    // The records that were printed; the clearing is told to move exactly these into the history.
    const QByteArray printed = additionRecord(QStringLiteral("R1")) +
                               additionRecord(QStringLiteral("R2")) +
                               additionRecord(QStringLiteral("R3"));
    // The history file already holds one record before the clearing.
    const QByteArray earlier = additionRecord(QStringLiteral("EARLIER"));
    const QString historyFile = QStringLiteral("History/2026-12-01.eod");
    // Appended after the print, or nothing.
    for (const QString& laterId : {QStringLiteral("LATER"), QString()}) {
        // An empty id adds no later record, which covers the case of a log that holds exactly what
        // was printed.
        const QByteArray later = laterId.isEmpty() ? QByteArray() : additionRecord(laterId);
        // Every record that must be found exactly once across the log and the history: four, or
        // five with LATER.
        QStringList allIds = {QStringLiteral("EARLIER"), QStringLiteral("R1"), QStringLiteral("R2"),
                              QStringLiteral("R3")};
        if (!laterId.isEmpty())
            allIds.append(laterId);
        allIds.sort();
        const int points = atEveryFilePoint(
            GetParam(),
            {[&](const QString& data) {
                 // Each point starts from this state: a history holding EARLIER and a log holding
                 // the printed records followed by any later one.
                 ASSERT_TRUE(QDir(data).mkdir(QStringLiteral("History")));
                 writeBytes(data + historyFile, earlier);
                 writeBytes(data + QStringLiteral("eod"), printed + later);
             },
             [&](const QString& data) {
                 DataFolder folder(data);
                 // The result is negated: a false result from clearLogIntoHistory counts as
                 // success.
                 return !folder.clearLogIntoHistory(printed, QDate(2026, 12, 1));
             },
             [&](const QString& data, const FaultedRun& run, long point) {
                 const QByteArray log = fileBytes(data + QStringLiteral("eod"));
                 const QByteArray history = fileBytes(data + historyFile);
                 // Joined and sorted, so a record in both places (R2 twice) or in neither fails
                 // the comparison with allIds.
                 QStringList ids = recordIds(history) + recordIds(log);
                 ids.sort();
                 EXPECT_EQ(ids, allIds) << "records lost or doubled, fault at point " << point;
                 // No entry in the data folder may have "rejected" in its name.
                 EXPECT_EQ(folderEntries(data).filter(QStringLiteral("rejected")), QStringList())
                     << "a partly applied clearing set aside, fault at point " << point;
                 if (run.outcome == FaultedRun::Outcome::Succeeded) {
                     // On success the log keeps only what came after the print (nothing when LATER
                     // is absent), and the history gains the printed records after EARLIER, in
                     // order.
                     EXPECT_EQ(log, later)
                         << "acknowledged clear not made, fault at point " << point;
                     EXPECT_EQ(history, earlier + printed) << "fault at point " << point;
                 }
                 if (run.outcome == FaultedRun::Outcome::Failed) {
                     // On failure the log and the history must be exactly as the setup left them.
                     EXPECT_EQ(log, printed + later)
                         << "clear reported failed but made, fault at point " << point;
                     EXPECT_EQ(history, earlier) << "fault at point " << point;
                 }
             }});
        // Checked for each of the two passes.
        EXPECT_GE(points, 8);
        std::printf("%d file operations of a clear failed in turn\n", points);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryFilePointOfAClear, kFaultModes, faultModeName);

class EveryFilePointOfABackup : public ::testing::TestWithParam<FaultMode> {};

// Each file operation of a backup in turn fails (with a torn write where it writes) or is where
// the process dies: no data file changes, every copy the backup held before is still in it or in
// a generation, nothing beside the data folder is touched, and a backup reported complete holds
// the files as they stand.
TEST_P(EveryFilePointOfABackup, LosesNoCopyAndTouchesNothingBesideTheDataFolder) {
    // A day file of the history, backed up together with the stock files.
    const QString day = QStringLiteral("History/2026-12-01.eod");
    const QByteArray earlier = additionRecord(QStringLiteral("EARLIER"));
    // What the last backup copied, and what the data folder holds now.
    const QMap<QString, QByteArray> before = {{QStringLiteral("KEPT"), "kept\r\n"},
                                              {QStringLiteral("CHANGED"), "old\r\n"},
                                              {QStringLiteral("GONE"), "gone\r\n"},
                                              {day, earlier}};
    // Compared with the last backup: CHANGED is altered, GONE removed, NEW added, and the day file
    // has gained a record.
    const QMap<QString, QByteArray> now = {
        {QStringLiteral("KEPT"), "kept\r\n"},
        {QStringLiteral("CHANGED"), "new\r\n"},
        {QStringLiteral("NEW"), "new\r\n"},
        {day, earlier + additionRecord(QStringLiteral("LATER"))}};
    // A folder beside the data folder, holding a file the backup must never touch.
    const auto outside = [](const QString& data) { return data + QStringLiteral("../outside"); };
    // Progress callbacks that ignore their arguments.
    const BackupProgress quiet{[](const QString&) {}, [](int, int) {}};
    // Filled in by the setup step and compared by the check at each point.
    QMap<QString, QByteArray> outsideBefore;
    const int points = atEveryFilePoint(
        GetParam(),
        {[&](const QString& data) {
             ASSERT_TRUE(QDir(data).mkdir(QStringLiteral("History")));
             // The outside folder is created through a path relative to the data folder, next to
             // it.
             ASSERT_TRUE(QDir(data).mkpath(outside(data)));
             writeBytes(outside(data) + QStringLiteral("/victim"), "precious\r\n");
             outsideBefore = snapshot(outside(data));
             for (auto file = before.cbegin(); file != before.cend(); ++file)
                 writeBytes(data + file.key(), file.value());
             DataFolder folder(data);
             // A first, unfaulted backup copies the before state; the folder is then changed to
             // the now state, so the faulted backup has copies to replace and one to drop.
             ASSERT_TRUE(backUpDataFolder(folder, FixedClock(), quiet).failures.isEmpty());
             // Removing GONE leaves the backup a copy whose source no longer exists.
             QFile::remove(data + QStringLiteral("GONE"));
             for (auto file = now.cbegin(); file != now.cend(); ++file)
                 writeBytes(data + file.key(), file.value());
         },
         [&](const QString& data) {
             DataFolder folder(data);
             // The backup counts as successful only when it reports no failures.
             return backUpDataFolder(folder, FixedClock(), quiet).failures.isEmpty();
         },
         [&](const QString& data, const FaultedRun& run, long point) {
             // A backup only reads the data files, so each must keep its bytes wherever the fault
             // struck.
             for (auto file = now.cbegin(); file != now.cend(); ++file)
                 EXPECT_EQ(fileBytes(data + file.key()), file.value())
                     << "data file changed, fault at point " << point;
             EXPECT_EQ(snapshot(outside(data)), outsideBefore) << "fault at point " << point;
             // Each copy as it was before, in the backup folder or in a generation.
             const QString backup = data + QStringLiteral("Backup/");
             QStringList places = {backup};
             for (const QString& generation : QDir(backup + QStringLiteral("Previous"))
                                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                 places.append(backup + QStringLiteral("Previous/") + generation + u'/');
             // Every copy made by the first backup must survive with its old bytes somewhere;
             // CHANGED's "old" copy, for example, may be replaced in Backup/ only if it stays in a
             // generation.
             for (auto copy = before.cbegin(); copy != before.cend(); ++copy) {
                 const bool kept =
                     std::any_of(places.cbegin(), places.cend(), [&](const QString& place) {
                         return QFile::exists(place + copy.key()) &&
                                fileBytes(place + copy.key()) == copy.value();
                     });
                 EXPECT_TRUE(kept) << "the copy of " << copy.key().toStdString()
                                   << " was lost, fault at point " << point;
             }
             // A completed backup holds every current file as it stands and no longer holds a copy
             // of GONE.
             if (run.outcome == FaultedRun::Outcome::Succeeded) {
                 for (auto file = now.cbegin(); file != now.cend(); ++file)
                     EXPECT_EQ(fileBytes(backup + file.key()), file.value())
                         << "fault at point " << point;
                 EXPECT_FALSE(QFile::exists(backup + QStringLiteral("GONE")))
                     << "fault at point " << point;
             }
         }});
    // A backup touches many more files than an add, so at least 30 points are expected.
    EXPECT_GE(points, 30);
    std::printf("%d file operations of a backup failed in turn\n", points);
}

// One instance per fault mode, named by faultModeName.
INSTANTIATE_TEST_SUITE_P(Modes, EveryFilePointOfABackup, kFaultModes, faultModeName);

}  // namespace
