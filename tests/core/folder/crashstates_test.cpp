// Every state a power cut can leave during a stock change, a clear of the log into the history
// and a backup, worked out from the calls each made through the seam (see crashstates.h), is
// recovered as the next workstation would recover it and must then hold what the file protocol
// promises. A flush taken out of a recording must make the model find a state that does not.

#include "support/crashstates.h"
#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/log/transactionlog.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/codepage.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using Kind = syscalls::Operation::Kind;
using Operations = QList<syscalls::Operation>;

const FixedClock kClock({2026, 12, 12}, {17, 5, 9});
const QDate kToday(2026, 12, 12);

// A stock line as it reads back from a file: without its trailing blanks.
QString lineOf(const QString& code, int batch) {
    QString line =
        stockline::build(code, QStringLiteral("B%1").arg(batch), QStringLiteral("WIDGET"),
                         QStringLiteral("1"), QStringLiteral("A01"));
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

QByteArray recordOf(const QString& line) {
    return transactionlog::record(transactionlog::kAddition, line, QStringLiteral("12:00:00"));
}

QByteArray recordsOf(const QStringList& lines) {
    QByteArray records;
    for (const QString& line : lines)
        records += recordOf(line);
    return records;
}

std::optional<QByteArray> bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString shown(const std::optional<QByteArray>& bytes) {
    return bytes ? QStringLiteral("%1 bytes").arg(bytes->size()) : QStringLiteral("missing");
}

// The detail lines of the records of a log or history file; a record that is not four whole
// lines is a problem.
QStringList detailsOf(const QByteArray& bytes, const QString& file, QStringList& problems) {
    const transactionlog::Grouped grouped = transactionlog::groupRecords(readFileFields(bytes));
    if (grouped.cutInsideRecord || (!bytes.isEmpty() && !bytes.endsWith("\r\n")))
        problems << file + QStringLiteral(" ends inside a record");
    QStringList details;
    for (const transactionlog::Record& record : grouped.records) {
        if (record.kind != transactionlog::kAddition ||
            record.time != QStringLiteral("At 12:00:00") ||
            record.separator != transactionlog::kSeparator)
            problems << file + QStringLiteral(" holds a record that is not four whole lines");
        details.append(record.detail);
    }
    return details;
}

// Recovers the data folder as the next writer would: a change that is refused takes the writer
// lock, so recovery runs first, and writes nothing itself. What is wrong afterwards: recovery
// failed, or left the redo record or a work file behind.
QStringList recovered(DataFolder& folder) {
    const FileResult<DataFolder::Outcome> outcome = folder.commitStockChange(
        QStringLiteral("BIG"), [](const QByteArray&) { return std::nullopt; });
    if (!outcome.ok())
        return {QStringLiteral("recovery failed: ") + outcome.error().message()};
    QStringList problems;
    if (bytesOf(folder.filePath(QStringLiteral(".intent"))).value_or(QByteArray()) != QByteArray())
        problems << QStringLiteral("a redo record is left after recovery");
    if (!folderEntries(folder.workFolder()).isEmpty())
        problems << QStringLiteral("work files are left after recovery: ") +
                        folderEntries(folder.workFolder()).join(u' ');
    return problems;
}

// One operation, what it starts from, and how a state it may leave is judged.
struct Scenario {
    const char* name;
    std::function<void(DataFolder&)> setUp;
    std::function<void(DataFolder&)> run;
    // What is wrong with the data folder `data` of a state once it is recovered; `afterReturn`
    // where the call had returned before the cut.
    std::function<QStringList(const QString& data, bool afterReturn)> problems;
};

struct Explored {
    qsizetype operations = 0;
    int built = 0;
    qsizetype distinct = 0;
    QStringList violations;  // each state that breaks a promise: how it came about, and what
};

// Picks the operation of a recording to leave out, as if the program had not made that call;
// -1 where there is none.
using Pick = std::function<qsizetype(const Operations&)>;

Explored explore(const Scenario& scenario, const Pick& leftOut = {}) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    scenario.setUp(folder);
    const crashstates::Tree before = crashstates::snapshot(folder.path());
    Operations operations;
    {
        crashstates::Recording recording;
        scenario.run(folder);
        operations = recording.operations;
    }
    EXPECT_EQ(crashstates::outside(folder.path(), operations), QStringList())
        << scenario.name << " changed something outside the data folder";
    if (leftOut) {
        const qsizetype at = leftOut(operations);
        if (at < 0) {
            ADD_FAILURE() << scenario.name << ": the flush to leave out was not made";
            return {};
        }
        operations.removeAt(at);
    }
    const crashstates::States states = crashstates::crashStates(before, folder.path(), operations);
    Explored explored{operations.size(), states.built, states.distinct.size(), {}};
    for (const crashstates::State& state : states.distinct) {
        // In memory: the recoveries and backups flush often, which costs nothing there.
        const QTemporaryDir place(QStringLiteral("/dev/shm/radu2-crash-XXXXXX"));
        if (!place.isValid()) {
            ADD_FAILURE() << "the states are recovered in /dev/shm, which cannot be written: "
                          << place.errorString().toStdString();
            return explored;
        }
        const QString data = place.path() + QStringLiteral("/Data/");
        crashstates::materialise(state.tree, data);
        QStringList problems = scenario.problems(data, state.afterReturn);
        if (folderEntries(place.path()) != QStringList{QStringLiteral("Data")})
            problems << QStringLiteral("something was made beside the data folder: ") +
                            folderEntries(place.path()).join(u' ');
        if (!problems.isEmpty())
            explored.violations.append(state.how + QStringLiteral(": ") +
                                       problems.join(QStringLiteral("; ")));
    }
    return explored;
}

void expectSound(const Scenario& scenario) {
    const Explored explored = explore(scenario);
    std::printf("%s: %lld operations recorded, %d crash states built, %lld distinct ones checked\n",
                scenario.name, qlonglong(explored.operations), explored.built,
                qlonglong(explored.distinct));
    EXPECT_EQ(explored.violations.mid(0, 5), QStringList())
        << scenario.name << ": " << explored.violations.size() << " states break a promise";
}

// -- A stock change: the stock file and its log record, both or neither.

// More than one 4096-byte block, so its new version and the redo record can be cut at one.
QStringList bigLines() {
    QStringList lines;
    for (int batch = 1; batch <= 60; ++batch)
        lines.append(lineOf(QStringLiteral("BIG"), batch));
    return lines;
}
const QString kAdded = lineOf(QStringLiteral("BIG"), 61);
const QByteArray kOtherStock = crlfLines({lineOf(QStringLiteral("ABC123"), 1)});

// A line added to the stock file BIG, where the log holds `recordedBefore`, or is missing where
// there is none (removed by hand: the change makes it again). Where `recordFileLeft`, an earlier
// change left its emptied redo record, which this one commits into in place.
Scenario stockChangeScenario(const char* name, const std::optional<QStringList>& recordedBefore,
                             bool recordFileLeft = false) {
    return {
        name,
        [recordedBefore, recordFileLeft](DataFolder& folder) {
            writeBytes(folder.filePath(QStringLiteral("BIG")), crlfLines(bigLines()));
            writeBytes(folder.filePath(QStringLiteral("ABC123")), kOtherStock);
            // A folder in use: its lock file and work folder are made.
            ASSERT_EQ(recovered(folder), QStringList());
            if (recordFileLeft)
                writeBytes(folder.filePath(QStringLiteral(".intent")), QByteArray());
            if (recordedBefore)
                writeBytes(folder.filePath(QStringLiteral("eod")), recordsOf(*recordedBefore));
            else
                ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("eod"))));
        },
        [](DataFolder& folder) {
            const FileResult<DataFolder::Outcome> done =
                folder.commitStockChange(QStringLiteral("BIG"), [](const QByteArray& current) {
                    return std::optional(
                        DataFolder::StockChange{current + crlfLines({kAdded}), recordOf(kAdded)});
                });
            ASSERT_TRUE(done.ok() && done.value() == DataFolder::Outcome::Committed);
        },
        [recordedBefore](const QString& data, bool afterReturn) {
            DataFolder folder(data);
            QStringList problems = recovered(folder);
            const std::optional<QByteArray> stock = bytesOf(folder.filePath(QStringLiteral("BIG")));
            const bool changed = stock == crlfLines(bigLines() + QStringList{kAdded});
            if (!changed && stock != crlfLines(bigLines()))
                problems << QStringLiteral("the stock file BIG is neither old nor new: ") +
                                shown(stock);
            const QStringList before = recordedBefore.value_or(QStringList());
            const QStringList records =
                detailsOf(bytesOf(folder.filePath(QStringLiteral("eod"))).value_or(QByteArray()),
                          QStringLiteral("the log"), problems);
            const bool recorded = records == before + QStringList{kAdded};
            if (!recorded && records != before)
                problems << QStringLiteral("the log holds the records of ") + records.join(u',');
            if (changed != recorded)
                problems << QStringLiteral("the stock file BIG and the log disagree: ") +
                                (changed ? QStringLiteral("the file is changed, the log does not "
                                                          "hold its record")
                                         : QStringLiteral("the log holds the record of a change "
                                                          "the file does not hold"));
            if (afterReturn && !changed)
                problems << QStringLiteral("the change is lost although the call had returned");
            if (bytesOf(folder.filePath(QStringLiteral("ABC123"))) != kOtherStock)
                problems << QStringLiteral("the stock file ABC123 changed");
            return problems;
        }};
}

const Scenario kStockChange = stockChangeScenario(
    "stock change",
    QStringList{lineOf(QStringLiteral("ABC123"), 1), lineOf(QStringLiteral("BIG"), 60)});
const Scenario kStockChangeMakingTheLog =
    stockChangeScenario("stock change making the log", std::nullopt);
const Scenario kStockChangeInPlace = stockChangeScenario(
    "stock change committed in place",
    QStringList{lineOf(QStringLiteral("ABC123"), 1), lineOf(QStringLiteral("BIG"), 60)}, true);

// Two changes one after the other, of BIG and then of ABC123: the first's redo record is emptied
// unflushed, and only the second's commit, written over it in place and flushed, makes that
// durable. Whatever a cut keeps of it, the second change never stands without the first, and the
// first's record coming back undoes nothing.
const QString kAbcAdded = lineOf(QStringLiteral("ABC123"), 2);
const QStringList kRecordedBefore = {lineOf(QStringLiteral("ABC123"), 1)};

const Scenario kTwoStockChanges = {
    "two stock changes in a row",
    [](DataFolder& folder) {
        writeBytes(folder.filePath(QStringLiteral("BIG")), crlfLines(bigLines()));
        writeBytes(folder.filePath(QStringLiteral("ABC123")), kOtherStock);
        ASSERT_EQ(recovered(folder), QStringList());
        writeBytes(folder.filePath(QStringLiteral("eod")), recordsOf(kRecordedBefore));
    },
    [](DataFolder& folder) {
        for (const auto& [code, line] : {std::pair{QStringLiteral("BIG"), kAdded},
                                         std::pair{QStringLiteral("ABC123"), kAbcAdded}}) {
            const FileResult<DataFolder::Outcome> done =
                folder.commitStockChange(code, [&line](const QByteArray& current) {
                    return std::optional(
                        DataFolder::StockChange{current + crlfLines({line}), recordOf(line)});
                });
            ASSERT_TRUE(done.ok() && done.value() == DataFolder::Outcome::Committed);
        }
    },
    [](const QString& data, bool afterReturn) {
        DataFolder folder(data);
        QStringList problems = recovered(folder);
        const std::optional<QByteArray> big = bytesOf(folder.filePath(QStringLiteral("BIG")));
        const std::optional<QByteArray> abc = bytesOf(folder.filePath(QStringLiteral("ABC123")));
        const bool bigChanged = big == crlfLines(bigLines() + QStringList{kAdded});
        const bool abcChanged = abc == kOtherStock + crlfLines({kAbcAdded});
        if (!bigChanged && big != crlfLines(bigLines()))
            problems << QStringLiteral("the stock file BIG is neither old nor new: ") + shown(big);
        if (!abcChanged && abc != kOtherStock)
            problems << QStringLiteral("the stock file ABC123 is neither old nor new: ") +
                            shown(abc);
        if (abcChanged && !bigChanged)
            problems << QStringLiteral("the second change stands without the first");
        QStringList expected = kRecordedBefore;
        if (bigChanged)
            expected << kAdded;
        if (abcChanged)
            expected << kAbcAdded;
        const QStringList records =
            detailsOf(bytesOf(folder.filePath(QStringLiteral("eod"))).value_or(QByteArray()),
                      QStringLiteral("the log"), problems);
        if (records != expected)
            problems << QStringLiteral("the log holds the records of ") + records.join(u',') +
                            QStringLiteral(", not of the changes the files hold");
        if (afterReturn && !(bigChanged && abcChanged))
            problems << QStringLiteral("a change is lost although the calls had returned");
        return problems;
    }};

// The fsync of the redo record, before its rename makes it the commit point.
qsizetype redoRecordFlush(const Operations& operations) {
    for (qsizetype i = 0; i < operations.size(); ++i)
        if (operations[i].kind == Kind::Rename && operations[i].target.endsWith("/.intent"))
            for (qsizetype j = i - 1; j >= 0; --j)
                if (operations[j].kind == Kind::FlushFile)
                    return j;
    return -1;
}

// The flush of a redo record written in place, which makes it the commit point.
qsizetype inPlaceRecordFlush(const Operations& operations) {
    for (qsizetype i = 0; i < operations.size(); ++i)
        if (operations[i].kind == Kind::FlushFile && operations[i].path.endsWith("/.intent"))
            return i;
    return -1;
}

// -- A clear of the log into the day's history: every record once, in the one or the other.

const QString kHistoryDay = QStringLiteral("History/2026-12-12.eod");

struct Clear {
    QStringList historyBefore;  // the records of the day's history file; none: no history yet
    QStringList logBefore;
    qsizetype cleared;  // the first records of the log, as read and printed
};

Scenario clearScenario(const char* name, const Clear& clear) {
    const QStringList cleared = clear.logBefore.mid(0, clear.cleared);
    return {name,
            [clear](DataFolder& folder) {
                writeBytes(folder.filePath(QStringLiteral("eod")), recordsOf(clear.logBefore));
                if (!clear.historyBefore.isEmpty()) {
                    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("History")));
                    writeBytes(folder.filePath(kHistoryDay), recordsOf(clear.historyBefore));
                }
                ASSERT_EQ(recovered(folder), QStringList());
            },
            [cleared](DataFolder& folder) {
                ASSERT_FALSE(folder.clearLogIntoHistory(recordsOf(cleared), kToday));
            },
            [clear, cleared](const QString& data, bool afterReturn) {
                DataFolder folder(data);
                QStringList problems = recovered(folder);
                const QStringList history =
                    detailsOf(bytesOf(folder.filePath(kHistoryDay)).value_or(QByteArray()),
                              QStringLiteral("the history"), problems);
                const QStringList inLog = detailsOf(
                    bytesOf(folder.filePath(QStringLiteral("eod"))).value_or(QByteArray()),
                    QStringLiteral("the log"), problems);
                if (history + inLog != clear.historyBefore + clear.logBefore)
                    problems << QStringLiteral(
                                    "the records are not each once in the history or the "
                                    "log: the history holds %1 and the log %2")
                                    .arg(history.size())
                                    .arg(inLog.size());
                if (afterReturn && history != clear.historyBefore + cleared)
                    problems << QStringLiteral(
                        "the cleared records are not in the history although "
                        "the call had returned");
                return problems;
            }};
}

const QStringList kDayRecords = {lineOf(QStringLiteral("C1"), 1), lineOf(QStringLiteral("C2"), 2),
                                 lineOf(QStringLiteral("C3"), 3)};

// The day's first clear makes the history folder and file and empties the log in place; a later
// one appends to the history file, and the record appended since the log was read stays.
const Scenario kFirstClear = clearScenario("first clear of the day", {{}, kDayRecords, 3});
const Scenario kLaterClear =
    clearScenario("later clear of the day", {{lineOf(QStringLiteral("C0"), 0)}, kDayRecords, 2});

qsizetype historyFileFlush(const Operations& operations) {
    for (qsizetype i = 0; i < operations.size(); ++i)
        if (operations[i].kind == Kind::FlushFile &&
            operations[i].path.endsWith("/" + kHistoryDay.toUtf8()))
            return i;
    return -1;
}

// -- A backup: no older copy lost, and complete once it returned.

// The data folder's files at the backup before, and so the copies the backup starts from.
const QByteArray kKept = crlfLines({lineOf(QStringLiteral("A"), 1)});
const QByteArray kOldB = crlfLines({lineOf(QStringLiteral("B"), 1)});
const QByteArray kGone = crlfLines({lineOf(QStringLiteral("G"), 1)});
const QByteArray kOldLog = recordOf(lineOf(QStringLiteral("A"), 1));
const QByteArray kOldHistory = recordOf(lineOf(QStringLiteral("H"), 1));
const QString kBackedUpHistory = QStringLiteral("History/2026-12-11.eod");

QList<std::pair<QString, QByteArray>> copiesBefore() {
    return {{QStringLiteral("A"), kKept},
            {QStringLiteral("B"), kOldB},
            {QStringLiteral("G"), kGone},
            {QStringLiteral("eod"), kOldLog},
            {kBackedUpHistory, kOldHistory},
            {QStringLiteral("WARNING.TXT"),
             crlfLines({QStringLiteral("DO NOT MODIFY FILES IN THIS FOLDER")})}};
}

BackupReport backUp(DataFolder& folder, const Clock& clock = kClock) {
    return backUpDataFolder(folder, clock, {[](const QString&) {}, [](int, int) {}});
}

// Each copy the backup started from is still in the backup folder or one of its generations.
QStringList lostCopies(const QString& backup, const QString& when) {
    QStringList problems;
    const QStringList generations =
        QDir(backup + QStringLiteral("Previous")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto& [name, bytes] : copiesBefore()) {
        bool kept = bytesOf(backup + name) == bytes;
        for (const QString& generation : generations)
            kept = kept || bytesOf(backup + QStringLiteral("Previous/") + generation + u'/' +
                                   name) == bytes;
        if (!kept)
            problems << QStringLiteral("the copy of %1 from before the backup is gone %2")
                            .arg(name, when);
    }
    return problems;
}

QStringList visiblePlainFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The backup folder holds a copy of each file of the data folder and its history, of no other
// file, and the note of a complete backup.
QStringList staleCopies(const QString& data, const QString& when) {
    QStringList problems;
    const QString backup = data + QStringLiteral("Backup/");
    for (const QString& subfolder : {QString(), QStringLiteral("History/")}) {
        const QStringList names = visiblePlainFiles(data + subfolder);
        QStringList copies = visiblePlainFiles(backup + subfolder);
        copies.removeAll(QStringLiteral("Backup.txt"));
        if (copies != names)
            problems << QStringLiteral("the backup folder holds copies of %1 for the files %2 %3")
                            .arg(copies.join(u','), names.join(u','), when);
        for (const QString& name : names)
            if (bytesOf(backup + subfolder + name) != bytesOf(data + subfolder + name))
                problems << QStringLiteral("the copy of %1 is not its file's content %2")
                                .arg(subfolder + name, when);
    }
    const QByteArray note = crlfLines(
        {QStringLiteral("In the event of a corrupt data file"),
         QStringLiteral("copy the file from here to the data folder."),
         QStringLiteral("Last Backup Done On 12/12/2026 AT 17:05:09"),
         QStringLiteral("Older copies are in the folder Previous, one folder for each backup "
                        "that replaced them.")});
    if (bytesOf(backup + QStringLiteral("Backup.txt")) != note)
        problems << QStringLiteral("Backup.txt is not the note of a complete backup ") + when;
    return problems;
}

const Scenario kBackup{
    "backup",
    [](DataFolder& folder) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("History")));
        for (const auto& [name, bytes] : copiesBefore())
            writeBytes(folder.filePath(name), bytes);
        // The day before, so its note is not this backup's.
        ASSERT_EQ(backUp(folder, FixedClock({2026, 12, 11}, {17, 5, 9})).failures.size(), 0);
        // Since then: one file changed, one removed, one made; the log and history grew.
        writeBytes(folder.filePath(QStringLiteral("B")),
                   crlfLines({lineOf(QStringLiteral("B"), 2)}));
        ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("G"))));
        writeBytes(folder.filePath(QStringLiteral("N")),
                   crlfLines({lineOf(QStringLiteral("N"), 1)}));
        writeBytes(folder.filePath(QStringLiteral("eod")),
                   kOldLog + recordOf(lineOf(QStringLiteral("B"), 2)));
        writeBytes(folder.filePath(kBackedUpHistory),
                   kOldHistory + recordOf(lineOf(QStringLiteral("H"), 2)));
    },
    [](DataFolder& folder) { ASSERT_EQ(backUp(folder).failures.size(), 0); },
    [](const QString& data, bool afterReturn) {
        // As a user restoring from the state would find it, then once the next backup ran.
        const QString backup = data + QStringLiteral("Backup/");
        const QString onCut = QStringLiteral("at the cut");
        const QString afterNext = QStringLiteral("after the next backup");
        QStringList problems = lostCopies(backup, onCut);
        if (afterReturn)
            problems << staleCopies(data, onCut);
        DataFolder folder(data);
        for (const FileError& failure : backUp(folder).failures)
            problems << QStringLiteral("the next backup failed: ") + failure.message();
        problems << lostCopies(backup, afterNext) << staleCopies(data, afterNext);
        return problems;
    }};

// The flush of this backup's generation that must come before the copy of a file no longer in
// the data folder is removed.
qsizetype generationFlush(const Operations& operations) {
    for (qsizetype i = 0; i < operations.size(); ++i)
        if (operations[i].kind == Kind::Remove && operations[i].path.endsWith("/Backup/G"))
            for (qsizetype j = i - 1; j >= 0; --j)
                if (operations[j].kind == Kind::FlushFolder &&
                    operations[j].path.contains("/Backup/Previous/"))
                    return j;
    return -1;
}

TEST(CrashStates, AStockChangeAndItsRecordAreThereBothOrNeitherAndStayOnceReturned) {
    expectSound(kStockChange);
    expectSound(kStockChangeMakingTheLog);
    expectSound(kStockChangeInPlace);
    expectSound(kTwoStockChanges);
}

TEST(CrashStates, AClearKeepsEveryRecordOnceInTheLogOrTheHistory) {
    expectSound(kFirstClear);
    expectSound(kLaterClear);
}

TEST(CrashStates, ABackupLosesNoOlderCopyAndIsCompleteOnceReturned) {
    expectSound(kBackup);
}

// A commit in place whose flush fails is reported as failed: no cut after that may let the next
// writer complete the change (the record taken back by an unflushed truncation).
const Scenario kInPlaceFlushFails = [] {
    Scenario failing = stockChangeScenario(
        "stock change whose record flush fails",
        QStringList{lineOf(QStringLiteral("ABC123"), 1), lineOf(QStringLiteral("BIG"), 60)}, true);
    failing.run = [](DataFolder& folder) {
        syscalls::planFault({1, EIO, false, 0, syscalls::Call::Fsync});
        const FileResult<DataFolder::Outcome> done =
            folder.commitStockChange(QStringLiteral("BIG"), [](const QByteArray& current) {
                return std::optional(
                    DataFolder::StockChange{current + crlfLines({kAdded}), recordOf(kAdded)});
            });
        syscalls::planFault({});
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error().message(), QStringLiteral("Cannot write \"") +
                                              folder.filePath(QStringLiteral(".intent")) +
                                              QStringLiteral("\": Input/output error"));
    };
    const auto judged = failing.problems;
    failing.problems = [judged](const QString& data, bool afterReturn) {
        QStringList problems = judged(data, false);
        if (afterReturn &&
            bytesOf(data + QStringLiteral("BIG")) == crlfLines(bigLines() + QStringList{kAdded}))
            problems << QStringLiteral("the change stands although the call reported it failed");
        return problems;
    };
    return failing;
}();

TEST(CrashStates, ACommitReportedAsFailedNeverStandsAfterACut) {
    expectSound(kInPlaceFlushFails);
}

// The bytes one change of BIG writes into ".intent" in place: its first line made `first`.
QByteArray recordWrittenInPlace(DataFolder& folder, const QString& first) {
    crashstates::Recording recording;
    const FileResult<DataFolder::Outcome> done =
        folder.commitStockChange(QStringLiteral("BIG"), [&first](const QByteArray& current) {
            QByteArray changed = current;
            changed.replace(0, current.indexOf("\r\n"), codepage::encode(first));
            return std::optional(DataFolder::StockChange{changed, recordOf(first)});
        });
    EXPECT_TRUE(done.ok() && done.value() == DataFolder::Outcome::Committed);
    for (const syscalls::Operation& operation : recording.operations)
        if (operation.kind == Kind::Write && operation.path.endsWith("/.intent"))
            return operation.bytes;
    ADD_FAILURE() << "no record written in place";
    return {};
}

// Two changes of the same line, the second cut before its flush where its first block reached the
// disk over the first change's record (whose emptying never did): the record the next writer finds
// is one neither change wrote, and must not be applied.
TEST(CrashStates, ARecordSplicedFromTwoChangesIsNotApplied) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    writeBytes(folder.filePath(QStringLiteral("BIG")), crlfLines(bigLines()));
    writeBytes(folder.filePath(QStringLiteral("eod")), recordsOf(kRecordedBefore));
    ASSERT_EQ(recovered(folder), QStringList());
    writeBytes(folder.filePath(QStringLiteral(".intent")), QByteArray());
    const auto withQuantity = [](const char* quantity) {
        return stockline::build(QStringLiteral("BIG"), QStringLiteral("B1"),
                                QStringLiteral("WIDGET"), QString::fromLatin1(quantity),
                                QStringLiteral("A01"));
    };
    const QByteArray first = recordWrittenInPlace(folder, withQuantity("2"));
    const QByteArray stockAfterFirst = *bytesOf(folder.filePath(QStringLiteral("BIG")));
    const QByteArray logAfterFirst = *bytesOf(folder.filePath(QStringLiteral("eod")));
    const QByteArray second = recordWrittenInPlace(folder, withQuantity("3"));
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 4096);

    // The disk as the cut left it: the first change applied, the second's record half written.
    writeBytes(folder.filePath(QStringLiteral("BIG")), stockAfterFirst);
    writeBytes(folder.filePath(QStringLiteral("eod")), logAfterFirst);
    writeBytes(folder.filePath(QStringLiteral(".intent")), second.first(4096) + first.sliced(4096));
    EXPECT_EQ(recovered(folder), QStringList());
    EXPECT_EQ(*bytesOf(folder.filePath(QStringLiteral("eod"))), logAfterFirst);
    EXPECT_EQ(*bytesOf(folder.filePath(QStringLiteral("BIG"))), stockAfterFirst)
        << "the stock file holds a change the log has no record of";
}

// The model is only worth its states if it finds the one a missing flush leaves.
TEST(CrashStates, AFlushLeftOutLeavesAStateThatBreaksThePromise) {
    const struct {
        const Scenario& scenario;
        Pick flush;
        QString broken;
    } cases[] = {
        {kStockChange, redoRecordFlush, QStringLiteral("the stock file BIG and the log disagree")},
        {kStockChangeInPlace, inPlaceRecordFlush,
         QStringLiteral("the stock file BIG and the log disagree")},
        {kFirstClear, historyFileFlush,
         QStringLiteral("the records are not each once in the history or the log")},
        {kBackup, generationFlush, QStringLiteral("the copy of G from before the backup is gone")},
    };
    for (const auto& each : cases) {
        const Explored explored = explore(each.scenario, each.flush);
        const QStringList found = explored.violations.filter(each.broken);
        EXPECT_FALSE(found.isEmpty())
            << each.scenario.name << ": no state breaks the promise \"" << each.broken.toStdString()
            << "\" among " << explored.distinct;
        if (!found.isEmpty())
            std::printf("%s without that flush: %lld of %lld states break it, e.g. %s\n",
                        each.scenario.name, qlonglong(explored.violations.size()),
                        qlonglong(explored.distinct), qPrintable(found.first()));
    }
}

}  // namespace
