// One operation of the program, or of its peer, per run of this process; bench/run.py runs the
// two in turn, many times, as whole processes, and reports the ratios. Nothing here is a test:
// it is run by hand. This tool links only the core, as these operations do in the program;
// those that show a window or print are radu2_bench_gui's.
//
// A RECORD is a data folder, or a database named by libpq's settings ("host=... dbname=...",
// which a folder's path never looks like); a FOLDER is a data folder only.
//
//   radu2_bench generate RECORD CODES         a warehouse: CODES stock files of five lines each
//                                             and a log of 10,000 records (in a database: copied
//                                             into the tables the program makes)
//   radu2_bench complete-list RECORD          read, sort and lay out the complete stock list
//   radu2_bench stock-lines RECORD            read and sort them only, as the list reads them
//   radu2_bench stocktake FOLDER LINES        a count of the first LINES lines by location, each
//                                             counted one more than expected, applied
//   radu2_bench amend-each FOLDER LINES       the same lines amended one at a time, as Amend
//                                             Stock does
//   radu2_bench all-locations FOLDER          the stock sheet of all locations
//   radu2_bench search FOLDER TEXT            the lines holding TEXT, as Search finds them
//   radu2_bench change RECORD ROUNDS [CODE]   per round: add to an existing code (the one
//                                             numbered CODE, by default 1), issue it all
//   radu2_bench changes-at-once RECORD ROUNDS WORKSTATIONS
//                                             that many processes at once, each with the record
//                                             opened on its own, changing the code its number
//                                             (from 0) names in ROUNDS rounds as change does
//   radu2_bench peer-transactions FILE ROUNDS [CODE]
//                                             the same rounds as psql's minimal transactions (a
//                                             line updated, a log record inserted), into FILE
//   radu2_bench peer-bench-script FILE CLIENTS
//                                             one such round for pgbench, each client changing
//                                             the code its client id numbers, into FILE
//   radu2_bench lookup RECORD COUNT CODES     COUNT lookups of codes among the first CODES: the
//                                             names, then the lines; prints the mean in
//                                             microseconds
//   radu2_bench peer-change FOLDER ROUNDS     per round: twice a minimal durable change (work
//                                             file, fsync, rename, folder fsync, log append, fsync)
//   radu2_bench add-new FOLDER ROUNDS         per round: add under a new code
//   radu2_bench peer-add-new FOLDER ROUNDS    per round: one minimal durable change of a new file
//   radu2_bench keystroke FOLDER ROUNDS       per round: another workstation changes the folder,
//                                             then the first lookup of a code (no file); prints
//                                             the lookups' own time in microseconds
//   radu2_bench peer-keystroke FOLDER ROUNDS  the same with a stat and a read instead
//   radu2_bench backup FOLDER                 back up the data folder into its Backup folder
//   radu2_bench change-some FOLDER PERCENT    change that share of the stock files (to prepare
//                                             a backup; not timed)
//   radu2_bench busy-change FOLDER ROUNDS     ROUNDS single changes while another process changes
//                                             back to back; prints their median in microseconds
//   radu2_bench idle-change FOLDER ROUNDS     the same with nobody else changing
//   (busy-change-worst, idle-change-worst: the longest instead of the median)
//   radu2_bench marked-change FOLDER ROUNDS   the same with a wait mark left standing, as by a
//                                             process stopped while it waited

#include "benchsupport.h"
#include "databasewarehouse.h"
#include "warehouse.h"

#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/historyfiles.h"
#include "core/log/history.h"
#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/printouts/printout.h"
#include "core/printouts/stockprintouts.h"
#include "core/reports/allstock.h"
#include "core/reports/stocksheetrows.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/stocktake/applycount.h"
#include "core/stocktake/countfile.h"
#include "core/stocktake/countset.h"
#include "core/text/listorder.h"
#include "core/text/numbers.h"
#include "core/text/textformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using benchsupport::allLines;
using benchsupport::fail;
using benchsupport::listing;
using benchsupport::NoClock;
using Clocked = std::chrono::steady_clock;
using warehouse::codeOf;
using warehouse::stockLineOf;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write the warehouse");
}

void generate(const QString& folder, int codes) {
    for (int code = 0; code < codes; ++code) {
        QStringList lines;
        for (int n = 0; n < 5; ++n)
            lines.append(stockLineOf(codeOf(code), n));
        writeFile(folder + codeOf(code), crlfLines(lines));
    }
    QByteArray log;
    for (int record = 0; record < warehouse::kLogRecords; ++record)
        log += transactionlog::record(transactionlog::kAddition,
                                      warehouse::loggedLineOf(record, codes),
                                      QStringLiteral("12:00:00"));
    writeFile(folder + QStringLiteral("eod"), log);
    writeFile(folder + QStringLiteral("WARNING.TXT"), "DO NOT MODIFY FILES IN THIS FOLDER\r\n");
}

// Every line of a printout made, as the printer makes them to draw.
int madeLines(const Printout& printout) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < printout.lineCount(); ++i)
        characters += printout.lineAt(i).text.size();
    return int(characters / 1000);
}

// Read, sorted and laid out: every line of the printout made, as the printer makes them to draw.
int completeList(StockRecord& record) {
    return madeLines(stockprintouts::fullStockList(listing(record), NoClock()));
}

// The first `lines` lines of the listing, by location, each counted one more than it holds.
stocktake::Count countedOneMore(DataFolder& folder, int lines) {
    const FileResult<stocktake::Count> listed =
        stocktake::countOfLines(folder, allLines(folder).mid(0, lines));
    if (!listed.ok())
        fail("list the lines to count");
    stocktake::Count count = listed.value();
    for (stocktake::CountLine& line : count.lines)
        line.counted = numberText(stockline::quantityValue(line.expected) + 1);
    return count;
}

// As the Stock Take window applies a count: kept first, each line marked pending and applied.
int stockTake(DataFolder& folder, const QString& folderPath, int lines) {
    const InstallFolder install(folderPath + QStringLiteral("../stocktake-install"));
    stocktake::Count count = countedOneMore(folder, lines);
    if (stocktake::keepCount(install, count))
        fail("keep the count");
    const stocktake::ApplyReport report =
        stocktake::applyCount(folder, count, QStringLiteral("12:00:00"), QStringLiteral("BENCH"),
                              [&](qsizetype line, stocktake::Mark mark, const QByteArray& after) {
                                  return stocktake::markKeptLine(install, line, mark, after);
                              });
    if (report.failure || report.corrected != count.lines.size())
        fail("the stock take was not applied whole");
    return report.corrected;
}

// The same corrections as a user makes them by hand: one Amend Stock after another.
int amendEach(DataFolder& folder, int lines) {
    const stocktake::Count count = countedOneMore(folder, lines);
    for (const stocktake::CountLine& line : count.lines) {
        const stockchange::Amend amend = stockchange::amend(line.expected, line.counted, QString());
        const FileResult<DataFolder::Outcome> done = rewriteStockFile(
            folder, stockline::stockCodeField(line.expected).trimmed().toString(), line.expected,
            {LineRule::Scope::FirstMatch, amend.amendedLine},
            transactionlog::record(amend.kind, amend.amendedLine, QStringLiteral("12:00:00")));
        if (!done.ok() || done.value() != DataFolder::Outcome::Committed)
            fail("an amend was not made");
    }
    return int(count.lines.size());
}

// As the Stock Sheet window lists them, the line of each row kept for saving the results, and
// prints them.
int allLocations(DataFolder& folder) {
    return madeLines(stockprintouts::stockItemsByLocation(std::make_shared<const CodePageLines>(
        allstock::collectRows(folder, [](QByteArrayView line) {
            return std::optional(stocksheetrows::row(line, stocksheetrows::Kind::ByLocation));
        }).value())));
}

// As Search finds lines: files without the text are passed over unread as lines.
int search(DataFolder& folder, const QString& text) {
    QStringList found = allstock::collect(
                            folder,
                            [&text](const QString& line) {
                                return line.contains(text) ? std::optional(line) : std::nullopt;
                            },
                            text.toLatin1())
                            .value();
    sortInListOrder(found);
    return int(found.size());
}

void addLine(StockRecord& record, const QString& code, const QString& line) {
    const auto added = record.commitStockChange(code, [&](const QByteArray& current) {
        return std::optional(StockRecord::StockChange{
            current + crlfLines({line}),
            transactionlog::record(transactionlog::kAddition, line, QStringLiteral("12:00:00"))});
    });
    if (!added.ok())
        fail("an add failed");
}

// Per round, two changes of `code`: an add under a new batch, then an issue of all of it.
void change(StockRecord& record, int rounds, const QString& code = codeOf(1)) {
    for (int round = 0; round < rounds; ++round) {
        const QString line = warehouse::addedLineOf(code, round);
        addLine(record, code, line);
        const QString asRead = readFields(line).value(0);
        const stockchange::Issue issue = stockchange::issueAll(asRead);
        if (!rewriteStockFile(record, code, asRead, {LineRule::Scope::FirstMatch, std::nullopt},
                              transactionlog::record(transactionlog::kIssueAll, issue.logDetail,
                                                     QStringLiteral("12:00:00")))
                 .ok())
            fail("an issue failed");
    }
}

// `workstations` processes at once, each with the record opened by `open` on its own (a
// connection of its own, for a database) making `rounds` rounds of changes to a code of its own,
// numbered from 0.
void changesAtOnce(const std::function<std::unique_ptr<StockRecord>()>& open, int rounds,
                   int workstations) {
    std::vector<pid_t> started;
    for (int station = 0; station < workstations; ++station) {
        const pid_t child = ::fork();
        if (child == 0) {
            {
                const std::unique_ptr<StockRecord> own = open();
                change(*own, rounds, codeOf(station));
            }
            ::_exit(0);
        }
        started.push_back(child);
    }
    bool allMade = true;
    for (const pid_t child : started) {
        int status = 0;
        allMade = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allMade;
    }
    if (!allMade)
        fail("a workstation's changes failed");
}

// `rounds` single changes of this workstation (an add and an issue of another code, 20 ms
// apart), each timed, while another process makes changes back to back when `busy`; the median,
// or the longest when `worst`, in microseconds.
double singleChanges(DataFolder& folder, const QString& folderPath, int rounds, bool busy,
                     bool worst) {
    pid_t other = 0;
    if (busy) {
        other = ::fork();
        if (other == 0) {
            DataFolder busyFolder(folderPath);
            for (;;)
                change(busyFolder, 1);
        }
        ::usleep(100000);  // well under way
    }
    folder.setLockWait(std::chrono::milliseconds(2000));
    std::vector<double> micros;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clocked::now();
        const QString line =
            stockline::build(codeOf(2), QStringLiteral("S%1").arg(round), QStringLiteral("SINGLE"),
                             QStringLiteral("1"), QStringLiteral("Y%1").arg(round));
        addLine(folder, codeOf(2), line);
        micros.push_back(std::chrono::duration<double, std::micro>(Clocked::now() - start).count());
        ::usleep(20000);
    }
    if (busy) {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    }
    std::sort(micros.begin(), micros.end());
    return worst ? micros.back() : micros[micros.size() / 2];
}

// A wait mark that is never let go, as a process stopped while it waited leaves one: a shared lock
// on the byte after the writer lock's, through a descriptor of its own.
int leaveAWaitMark(const QString& folderPath) {
    const int fd = ::open(QFile::encodeName(folderPath + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT, 0644);
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = (off_t(1) << 30) + 1;
    mark.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &mark) != 0)
        fail("leave a wait mark");
    return fd;
}

void addNew(DataFolder& folder, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        const QString code = QStringLiteral("N%1%2")
                                 .arg(::getpid() % 100000, 5, 10, QLatin1Char('0'))
                                 .arg(round, 4, 10, QLatin1Char('0'));
        addLine(folder, code,
                stockline::build(code, QStringLiteral("B1"), QStringLiteral("NEW"),
                                 QStringLiteral("1"), QStringLiteral("A1")));
    }
}

// The least a change that survives a crash must do: write the new content beside, flush it,
// rename it over the old name, flush the folder, append the record to the log and flush that.
void minimalDurableChange(const QString& folder, const QString& name, const QByteArray& content,
                          const QByteArray& record) {
    const QByteArray work = QFile::encodeName(folder + QStringLiteral(".peer.tmp"));
    const int fd = ::open(work.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size() ||
        ::fsync(fd) != 0)
        fail("peer write");
    ::close(fd);
    if (::rename(work.constData(), QFile::encodeName(folder + name).constData()) != 0)
        fail("peer rename");
    // The rename is only durable once the folder is flushed.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0)
        fail("peer folder flush");
    ::close(dir);
    const int log =
        ::open(QFile::encodeName(folder + QStringLiteral("eod")).constData(), O_WRONLY | O_APPEND);
    if (log < 0 || ::write(log, record.constData(), size_t(record.size())) != record.size() ||
        ::fsync(log) != 0)
        fail("peer log");
    ::close(log);
}

void peerChange(const QString& folder, int rounds) {
    QFile stock(folder + codeOf(1));
    if (!stock.open(QIODevice::ReadOnly))
        fail("peer read");
    const QByteArray content = stock.readAll();
    const QByteArray record = transactionlog::record(
        transactionlog::kAddition, stockLineOf(codeOf(1), 0), QStringLiteral("12:00:00"));
    for (int round = 0; round < 2 * rounds; ++round)
        minimalDurableChange(folder, codeOf(1), content, record);
}

void peerAddNew(const QString& folder, int rounds) {
    const QByteArray record = transactionlog::record(
        transactionlog::kAddition, stockLineOf(codeOf(1), 0), QStringLiteral("12:00:00"));
    for (int round = 0; round < rounds; ++round)
        minimalDurableChange(folder,
                             QStringLiteral("M%1%2")
                                 .arg(::getpid() % 100000, 5, 10, QLatin1Char('0'))
                                 .arg(round, 4, 10, QLatin1Char('0')),
                             crlfLines({stockLineOf(codeOf(1), 0)}), record);
}

// Another workstation's change moves the folder's modification time.
void changeFolderElsewhere(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral(".elsewhere"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT, 0644);
    ::close(fd);
    ::unlink(probe.constData());
}

template <class Lookup>
double keystrokes(const QString& folder, int rounds, Lookup lookup) {
    double micros = 0;
    for (int round = 0; round < rounds; ++round) {
        changeFolderElsewhere(folder);
        const auto start = Clocked::now();
        lookup(round);
        micros += std::chrono::duration<double, std::micro>(Clocked::now() - start).count();
        ::usleep(200);  // a person types no faster
    }
    return micros;
}

// `count` lookups of a typed code as adding stock makes them: the names its lines are held
// under, then the lines; the codes spread over the warehouse's `codes`. The mean in microseconds.
double lookups(StockRecord& record, int count, int codes) {
    const auto start = Clocked::now();
    for (int lookup = 0; lookup < count; ++lookup) {
        const QStringList names = record.findStock(codeOf(int(qint64(lookup) * 7919 % codes)));
        if (names.size() != 1)
            fail("a lookup found no lines");
        const FileResult<QByteArray> lines = record.readStock(names.front());
        if (!lines.ok() || lines.value().isEmpty())
            fail("a lookup could not read the lines");
    }
    return std::chrono::duration<double, std::micro>(Clocked::now() - start).count() / count;
}

int backup(DataFolder& folder) {
    const BackupReport report =
        backUpDataFolder(folder, NoClock(), {[](const QString&) {}, [](int, int) {}});
    if (!report.failures.isEmpty())
        fail("the backup failed");
    return report.copied;
}

void changeSome(const QString& folder, int percent) {
    const QStringList names = DataFolder(folder).listStockFiles().value();
    for (qsizetype i = 0; i < names.size(); i += 100 / std::max(1, percent)) {
        QFile file(folder + names[i]);
        if (!file.open(QIODevice::Append) ||
            file.write(crlfLines({stockLineOf(names[i], int(i % 5))})) < 0)
            fail("cannot change a stock file");
    }
}

// A year of cleared days: `days` history files of 2,000 records each, with the traced batch
// "T4711" in one record of each day.
const QDate kFirstDay(2026, 1, 1);
constexpr int kRecordsPerDay = 2000;

void generateHistory(const QString& folder, int days) {
    const QString history = folder + QStringLiteral("History/");
    if (!QDir().mkpath(history))
        fail("history folder");
    for (int day = 0; day < days; ++day) {
        QByteArray records;
        records.reserve(kRecordsPerDay * 140);
        for (int n = 0; n < kRecordsPerDay; ++n) {
            const QString code = codeOf((day * kRecordsPerDay + n) % 200000);
            const QString batch =
                n == day % kRecordsPerDay ? QStringLiteral("T4711") : QStringLiteral("B%1").arg(n);
            records += transactionlog::record(
                n % 3 ? transactionlog::kIssue : transactionlog::kAddition,
                stockline::build(code, batch, QStringLiteral("WIDGET"), QString::number(1 + n % 9),
                                 QStringLiteral("A%1").arg(n % 5000)),
                QStringLiteral("12:00:00"));
        }
        writeFile(history + historyfiles::fileName(kFirstDay.addDays(day)), records);
    }
    writeFile(folder + QStringLiteral("eod"), QByteArray());
}

int traceBatch(DataFolder& folder) {
    const FileResult<history::Found> found = history::find(
        folder,
        {QDate(), kFirstDay.addDays(400), history::Query::Match::Batch, QStringLiteral("T4711")},
        kFirstDay.addDays(400));
    if (!found.ok() || !found.value().problems.isEmpty())
        fail("trace");
    return int(found.value().entries.size());
}

// The log as a day of `records` records leaves it, before it is cleared.
void prepareClear(const QString& folder, int records) {
    QByteArray log;
    log.reserve(records * 140);
    for (int n = 0; n < records; ++n)
        log += transactionlog::record(transactionlog::kIssue, stockLineOf(codeOf(n), 0),
                                      QStringLiteral("12:00:00"));
    writeFile(folder + QStringLiteral("eod"), log);
}

const QDate kClearDay(2027, 6, 1);

// The log as the report read it, then cleared into the day's history.
void clearIntoHistory(DataFolder& folder) {
    const FileResult<QByteArray> log = folder.readLog();
    if (!log.ok() || folder.clearLogIntoHistory(log.value(), kClearDay))
        fail("clear");
}

// cat eod >> the day's file, and one fsync of it.
void peerClear(const QString& folder) {
    QFile log(folder + QStringLiteral("eod"));
    if (!log.open(QIODevice::ReadOnly))
        fail("peer read");
    const QByteArray bytes = log.readAll();
    QDir().mkpath(folder + QStringLiteral("History"));
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("History/") +
                                            historyfiles::fileName(kClearDay.addDays(1)))
                              .constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fsync(fd) != 0)
        fail("peer append");
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: radu2_bench OPERATION RECORD|FOLDER|FILE [COUNT] [NUMBER]");
    const QByteArray operation = argv[1];
    const QCoreApplication application(argc, argv);
    QString folderPath = QString::fromLocal8Bit(argv[2]);
    if (!folderPath.endsWith(u'/'))
        folderPath += u'/';
    const int count = argc > 3 ? std::atoi(argv[3]) : 1;
    // The number after the count: a code's, or how many codes or workstations.
    const int number = argc > 4 ? std::atoi(argv[4]) : 1;
    DataFolder folder(folderPath);
    // The record the operations that work on either store use: a database where the argument is
    // libpq's settings, which a folder's path never looks like; opened on first use, in the run.
    const QString settings = QString::fromLocal8Bit(argv[2]);
    const bool inDatabase = settings.contains(u'=');
    const auto openDatabase = [&] { return databasewarehouse::open(settings); };
    std::unique_ptr<StockRecord> database;
    const auto record = [&]() -> StockRecord& {
        if (!inDatabase)
            return folder;
        if (!database)
            database = openDatabase();
        return *database;
    };

    const auto printed = [](int figure) { std::printf("%d\n", figure); };
    const auto perKeystroke = [](double microseconds) { std::printf("%.1f\n", microseconds); };
    const std::map<QByteArray, std::function<void()>> operations = {
        {"generate",
         [&] {
             if (inDatabase)
                 databasewarehouse::generate(settings, count);
             else
                 generate(folderPath, count);
         }},
        {"complete-list", [&] { printed(completeList(record())); }},
        {"stock-lines", [&] { printed(int(listing(record())->size())); }},
        {"all-locations", [&] { printed(allLocations(folder)); }},
        {"search",
         [&] { printed(search(folder, QString::fromLocal8Bit(argc > 3 ? argv[3] : "A4321"))); }},
        {"stocktake", [&] { printed(stockTake(folder, folderPath, count)); }},
        {"amend-each", [&] { printed(amendEach(folder, count)); }},
        {"change", [&] { change(record(), count, codeOf(number)); }},
        {"changes-at-once",
         [&] {
             changesAtOnce(
                 [&]() -> std::unique_ptr<StockRecord> {
                     if (inDatabase)
                         return openDatabase();
                     return std::make_unique<DataFolder>(folderPath);
                 },
                 count, number);
         }},
        {"peer-transactions",
         [&] { databasewarehouse::writePeerTransactions(settings, codeOf(number), count); }},
        {"peer-bench-script", [&] { databasewarehouse::writePeerBenchScript(settings, count); }},
        {"lookup", [&] { perKeystroke(lookups(record(), count, number)); }},
        {"peer-change", [&] { peerChange(folderPath, count); }},
        {"add-new", [&] { addNew(folder, count); }},
        {"peer-add-new", [&] { peerAddNew(folderPath, count); }},
        {"keystroke",
         [&] {
             perKeystroke(keystrokes(folderPath, count, [&](int round) {
                 (void)folder.findStock(QStringLiteral("Q%1").arg(round % 1000));
             }));
         }},
        {"peer-keystroke",
         [&] {
             perKeystroke(keystrokes(folderPath, count, [&](int round) {
                 struct stat st {};
                 ::stat(QFile::encodeName(folderPath + QStringLiteral("Q%1").arg(round % 1000))
                            .constData(),
                        &st);
                 QFile file(folderPath + codeOf(round % 100));
                 if (file.open(QIODevice::ReadOnly))
                     (void)file.readAll();
             }));
         }},
        {"backup", [&] { printed(backup(folder)); }},
        {"generate-history", [&] { generateHistory(folderPath, count); }},
        {"trace", [&] { printed(traceBatch(folder)); }},
        {"prepare-clear", [&] { prepareClear(folderPath, count); }},
        {"clear", [&] { clearIntoHistory(folder); }},
        {"peer-clear", [&] { peerClear(folderPath); }},
        {"change-some", [&] { changeSome(folderPath, count); }},
        {"busy-change",
         [&] { perKeystroke(singleChanges(folder, folderPath, count, true, false)); }},
        {"idle-change",
         [&] { perKeystroke(singleChanges(folder, folderPath, count, false, false)); }},
        {"marked-change",
         [&] {
             const int mark = leaveAWaitMark(folderPath);
             perKeystroke(singleChanges(folder, folderPath, count, false, false));
             ::close(mark);
         }},
        {"busy-change-worst",
         [&] { perKeystroke(singleChanges(folder, folderPath, count, true, true)); }},
        {"idle-change-worst",
         [&] { perKeystroke(singleChanges(folder, folderPath, count, false, true)); }},
    };
    const auto found = operations.find(operation);
    if (found == operations.end())
        fail("unknown operation");
    found->second();
    return 0;
}
