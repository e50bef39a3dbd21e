// Anyone may put anything into the shared data folder: links, pipes, a redo record naming a file
// elsewhere, a log cut by the older program. Nothing outside the folder may change, no call may
// block, and the day's records must survive.

#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/folder/historyfiles.h"
#include "core/folder/redorecord.h"
#include "core/log/history.h"
#include "core/settings/pathfile.h"
#include "core/settings/sitefile.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/foldersnapshot.h"
#include "support/tempinstall.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include <future>

namespace {

using namespace std::chrono_literals;

// Two whole records, an addition and an issue, each closed by the dashed line and CRLF. Every test
// starts with this log, and the clearing tests move it into history. It is 104 bytes, 52 per
// record.
const QByteArray kTwoRecords =
    "Addition To Stock\r\nFIRST\r\nAt 09:00:00\r\n-----------\r\n"
    "Issue From Stock\r\nSECOND\r\nAt 09:30:00\r\n-----------\r\n";
// The one log record each add() appends, 50 bytes long. A log equal to an earlier log plus this
// record proves exactly one commit.
const QByteArray kNewRecord = "Addition To Stock\r\nNEW\r\nAt 10:00:00\r\n-----------\r\n";

void makeLink(const QString& target, const QString& link) {
    // ASSERT_TRUE in a void helper returns from the helper only, so the calling test goes on after
    // a failed link.
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

void makeFifo(const QString& path) {
    // No process holds the other end of the new pipe, so a plain open of it for reading waits for
    // a writer. returnsPromptly exists to turn that wait into a failure.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0) << path.toStdString();
}

// Runs `call` on another thread. One still running after five seconds has blocked on the pipe at
// `fifo`: the pipe is opened from here to set it free, so the test fails instead of hanging.
template <class Call>
auto returnsPromptly(const QString& fifo, Call call) {
    // std::launch::async forces a thread of its own, so wait_for can time out while the call is
    // stuck.
    auto running = std::async(std::launch::async, call);
    if (running.wait_for(5s) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on " << fifo.toStdString();
        // Opening the pipe read-write gives it a writer without waiting, so a call blocked opening
        // it for reading can go on.
        const int unblock = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
        // The freed call is waited for before this end is closed, so no thread outlives the test.
        running.wait();
        ::close(unblock);
    }
    // get() returns the call's value, or rethrows what the call threw.
    return running.get();
}

// Gives each test a data folder holding a two-record log, with an "outside" folder whose every
// byte TearDown compares, whatever the test planted.
class UntrustedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The outside folder sits in the temporary home, beside the data folder rather than in it.
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("outside")));
        writeBytes(outside(QStringLiteral("victim")), "precious\r\n");
        writeBytes(outside(QStringLiteral("other")), "also precious\r\n");
        writeBytes(data(QStringLiteral("eod")), kTwoRecords);
        // Keeps a contended lock from stalling a test for long.
        folder.setLockWait(200ms);
        // The snapshot is taken after both outside files are written, so TearDown compares exactly
        // them.
        outsideBefore = snapshot(outside());
    }
    // Whatever a test planted, nothing beside the data folder may have changed.
    void TearDown() override {
        EXPECT_EQ(snapshot(outside()), outsideBefore) << "a file outside the data folder changed";
    }

    QString outside(const QString& name = {}) const {
        // An empty name gives the outside folder itself, which the link tests use as a target.
        return home.path(QStringLiteral("outside")) + (name.isEmpty() ? QString() : u'/' + name);
    }
    QString data(const QString& name) const { return folder.filePath(name); }

    // The callback receives the stock file's current bytes and appends a NEW line. Repeated adds
    // therefore pile up lines: "OLD\r\n" becomes "OLD\r\nNEW\r\nNEW\r\n" after two commits.
    FileResult<DataFolder::Outcome> add(const QString& code) {
        return folder.commitStockChange(code, [](const QByteArray& current) {
            return std::optional(DataFolder::StockChange{current + "NEW\r\n", kNewRecord});
        });
    }
    // The message the user is shown for a failed add.
    QString refusalOfAdd(const QString& code) {
        const FileResult<DataFolder::Outcome> added = add(code);
        return added.ok() ? QStringLiteral("(committed)") : added.error().message();
    }

    // Members are built in declaration order, so home exists before folder's initialiser calls
    // home.path().
    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
    QMap<QString, QByteArray> outsideBefore;
};

// One planted record: the test's name suffix, the file the record names, and whether it asks for
// that file's removal instead of a write.
struct PlantedRedo {
    const char* name;
    const char* fileName;
    bool remove;
};

class PlantedRedoRecord : public UntrustedFolderTest,
                          public ::testing::WithParamInterface<PlantedRedo> {};

// The next writer would apply the record: write its content to the file it names, or remove it.
TEST_P(PlantedRedoRecord, IsSetAsideNamedAndNeverApplied) {
    const QString history = data(foldernames::kHistory);
    // A history day planted so the case naming "History" can show the folder and its content
    // survive.
    const QByteArray clearedDay = "Addition To Stock\r\nOLD\r\nAt 08:00:00\r\n-----------\r\n";
    ASSERT_TRUE(QDir(folder.path()).mkdir(foldernames::kHistory));
    writeBytes(history + QStringLiteral("/2026-03-09.eod"), clearedDay);
    const QString named = QString::fromLatin1(GetParam().fileName);
    // The record is built with the real serializer, so the name it carries is the only thing that
    // makes it unacceptable.
    const QByteArray planted =
        RedoRecord{named, GetParam().remove, "planted\r\n", 0, "planted record\r\n"}.serialize();
    // ".intent" is where the next writer looks for a record left pending.
    writeBytes(data(QStringLiteral(".intent")), planted);

    const QString message = refusalOfAdd(QStringLiteral("ABC"));
    // The digits after the set-aside prefix differ from run to run, so the regular expression
    // captures the name instead of spelling it out.
    const QRegularExpression expected(
        QStringLiteral(
            "^Cannot use \"%1\": it names \"%2\", which is no stock file of this folder; "
            "it was set aside as \"(\\.intent-rejected-\\d{8}-\\d{6}-\\d+)\" and nothing was "
            "changed, please try again$")
            .arg(QRegularExpression::escape(data(QStringLiteral(".intent"))),
                 QRegularExpression::escape(named)));
    const QRegularExpressionMatch match = expected.match(message);
    ASSERT_TRUE(match.hasMatch()) << message.toStdString();
    // The set-aside copy holds the planted bytes unchanged, so the user can still inspect them.
    EXPECT_EQ(fileBytes(data(match.captured(1))), planted);
    EXPECT_FALSE(QFile::exists(data(QStringLiteral(".intent"))));
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords);
    // The absolute-path case must not have made its target.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/radu2-planted")));

    // Once it is out of the way, the next change goes through.
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    // The refused attempt added nothing; only this retry appended its record.
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords + kNewRecord);
    // For the case naming "History", the history folder is still a folder and its day file is
    // intact.
    EXPECT_EQ(filesystem::entryType(history).value(), filesystem::EntryType::Folder);
    EXPECT_EQ(fileBytes(history + QStringLiteral("/2026-03-09.eod")), clearedDay);
}

// Names that climb out with "..", an absolute path, the folder's own log, lock and history folder,
// and a reserved device name. None is a stock file of the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, PlantedRedoRecord,
    ::testing::Values(PlantedRedo{"WritesOutside", "../../outside/victim", false},
                      PlantedRedo{"RemovesOutside", "../../outside/other", true},
                      PlantedRedo{"AbsolutePath", "/tmp/radu2-planted", false},
                      PlantedRedo{"TheLogItself", "eod", true},
                      PlantedRedo{"TheLockFile", ".lock", true},
                      PlantedRedo{"TheHistoryFolder", "History", false},
                      PlantedRedo{"AWindowsDevice", "nul", false}),
    [](const ::testing::TestParamInfo<PlantedRedo>& info) { return std::string(info.param.name); });

TEST_F(UntrustedFolderTest, ARedoRecordThatIsALinkOrAPipeIsSetAside) {
    // ".intent" becomes a link to the victim; TearDown then proves the victim was never written.
    makeLink(outside(QStringLiteral("victim")), data(QStringLiteral(".intent")));
    EXPECT_TRUE(
        refusalOfAdd(QStringLiteral("ABC"))
            .contains(QStringLiteral("it is a symbolic link, which is not followed here; it "
                                     "was set aside as \".intent-rejected-")));
    // The link itself was moved away, not its target.
    EXPECT_FALSE(QFile::exists(data(QStringLiteral(".intent"))));

    // The same name now holds a pipe. mkfifo could only succeed because the link was set aside.
    makeFifo(data(QStringLiteral(".intent")));
    EXPECT_TRUE(
        returnsPromptly(data(QStringLiteral(".intent")), [this] {
            return refusalOfAdd(QStringLiteral("ABC"));
        }).contains(QStringLiteral("it is a pipe (FIFO), not a plain file; it was set aside")));
    // The third add commits, so both set-asides left the name free.
    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
}

// The emptied redo record a change leaves is written into in place by the next one, but never
// where ".intent" is a second name of another file, empty like it: a stock file emptied by hand,
// or an empty copy in the backup. That file stays as it was and the change commits.
TEST_F(UntrustedFolderTest, AnEmptyRedoRecordThatIsAHardLinkIsNeverWrittenThrough) {
    // One victim is a stock file in the data folder, the other an empty file in the backup folder.
    for (const QString& victim :
         {data(QStringLiteral("EMPTIED")), data(QStringLiteral("Backup/EMPTY"))}) {
        // link() fails when its new name exists, so the previous round's ".intent" is removed
        // first.
        QFile::remove(data(QStringLiteral(".intent")));
        writeBytes(victim, QByteArray());
        // ".intent" and the victim are now two names of one empty file, so its link count is 2.
        ASSERT_EQ(::link(QFile::encodeName(victim).constData(),
                         QFile::encodeName(data(QStringLiteral(".intent"))).constData()),
                  0);
        ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
        EXPECT_EQ(fileBytes(victim), QByteArray()) << victim.toStdString();
        // After the commit ".intent" is the emptied record a finished change leaves.
        EXPECT_EQ(fileBytes(data(QStringLiteral(".intent"))), QByteArray());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &status), 0);
        // A count of 1 shows the change gave ".intent" a new file of its own, rather than writing
        // into the shared one and then emptying it.
        EXPECT_EQ(status.st_nlink, 1u) << "the planted name was replaced, not written through";
    }
}

// A writer's redo record set aside by the change that met it, with its bytes kept under the name
// it was given; `reason` is why, as the user is told.
void expectSetAside(const QString& refusal, const QString& intent, const QString& reason,
                    const QByteArray& record) {
    // A refusal must name the record and the reason, and report the name it was set aside under.
    // That name is captured for the check below.
    const QRegularExpression expected(
        QStringLiteral("^Cannot use \"%1\": %2; it was set aside as \"(\\.intent-rejected-\\d{8}-"
                       "\\d{6}-\\d+)\" and nothing was changed, please try again$")
            .arg(QRegularExpression::escape(intent), QRegularExpression::escape(reason)));
    const QRegularExpressionMatch match = expected.match(refusal);
    ASSERT_TRUE(match.hasMatch()) << refusal.toStdString();
    // The set-aside name is relative to the record's own folder.
    EXPECT_EQ(fileBytes(QFileInfo(intent).path() + u'/' + match.captured(1)), record);
    EXPECT_FALSE(QFile::exists(intent));
}

// A fixture with a history day already holding an earlier record, and a stock file ABC holding one
// line.
class ClearingRecord : public UntrustedFolderTest {
protected:
    const QDate day{2026, 12, 1};
    const QString historyFile = QStringLiteral("History/2026-12-01.eod");
    // The history day's bytes before any clearing, so a clearing must append after these 53 bytes.
    const QByteArray earlier = "Issue From Stock\r\nEARLIER\r\nAt 08:00:00\r\n-----------\r\n";

    void SetUp() override {
        UntrustedFolderTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("History")));
        writeBytes(data(historyFile), earlier);
        writeBytes(data(QStringLiteral("ABC")), "OLD\r\n");
    }

    // The redo record of a clearing of `log` that committed and was applied, left behind as by a
    // writer that died before its last step, the removal of the record: that step fails.
    QByteArray clearLeavingItsRecord(const QByteArray& log, const QByteArray& printed) {
        // Each round resets the log, the history day and ".intent", then makes the failAt-th file
        // operation fail with EIO. It stops at the first clearing whose changes all landed while
        // ".intent" stayed, which is a failure of the final removal only. With a log of
        // kTwoRecords plus PENDING and printed kTwoRecords, that means the log holds only PENDING,
        // the history day holds earlier plus kTwoRecords, and the record still exists.
        const QString intent = data(QStringLiteral(".intent"));
        for (long failAt = 1; failAt < 100; ++failAt) {
            QFile::remove(intent);
            writeBytes(data(QStringLiteral("eod")), log);
            writeBytes(data(historyFile), earlier);
            syscalls::planFault({failAt, EIO, false});
            // The result is ignored: the injected error is meant to make this clearing fail.
            folder.clearLogIntoHistory(printed, day);
            // The injected error is cleared before the checks, so reading the files cannot trip
            // it.
            syscalls::planFault({});
            if (QFile::exists(intent) &&
                fileBytes(data(QStringLiteral("eod"))) == log.sliced(printed.size()) &&
                fileBytes(data(historyFile)) == earlier + printed)
                return fileBytes(intent);
        }
        ADD_FAILURE() << "no clearing left its redo record behind";
        return {};
    }

    // A record that expects the log as it stands now.
    LogClearRecord fittingTheLog(qint64 historyOffset, const QByteArray& cleared) const {
        const QByteArray log = fileBytes(data(QStringLiteral("eod")));
        struct stat st {};
        // EXPECT, not ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_EQ(::stat(QFile::encodeName(data(QStringLiteral("eod"))).constData(), &st), 0);
        return {QStringLiteral("2026-12-01.eod"),
                historyOffset,
                quint64(st.st_dev),
                quint64(st.st_ino),
                log.size(),
                QCryptographicHash::hash(log, QCryptographicHash::Sha256),
                cleared,
                QByteArray()};
    }
};

// A copy of a real record put back after more records were added would throw them away: the log
// is no longer what the record found, nor what it leaves.
TEST_F(ClearingRecord, PutBackAfterLaterAddsIsSetAsideAndChangesNothing) {
    const QByteArray pending = "Addition To Stock\r\nPENDING\r\nAt 09:45:00\r\n-----------\r\n";
    // restOfLog is what stayed in the log after the clearing; changed is the size clause the
    // refusal should give.
    const struct {
        QByteArray restOfLog;
        const char* changed;
    } cases[] = {
        // The log was emptied in place, so it is the same file.
        {QByteArray(), "it holds %1 bytes, not %2"},
        // The log was replaced by what stayed in it.
        {pending, "it holds %1 bytes, not %2"},
    };
    for (const auto& each : cases) {
        const QByteArray record = clearLeavingItsRecord(kTwoRecords + each.restOfLog, kTwoRecords);
        ASSERT_FALSE(record.isEmpty());
        // With the record gone, an add commits, standing for the later adds the record knows
        // nothing of.
        QFile::remove(data(QStringLiteral(".intent")));
        ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
        const QByteArray log = each.restOfLog + kNewRecord;
        writeBytes(data(QStringLiteral(".intent")), record);

        // With no rest, the log is one new record of 50 bytes, where the record expected the 104
        // it found, giving "it holds 50 bytes, not 104". With PENDING (54 bytes) as the rest, the
        // message is "it holds 104 bytes, not 158".
        const QString changed = QString::fromLatin1(each.changed)
                                    .arg(log.size())
                                    .arg(kTwoRecords.size() + each.restOfLog.size());
        expectSetAside(refusalOfAdd(QStringLiteral("ABC")), data(QStringLiteral(".intent")),
                       QStringLiteral("the log \"eod\" is no longer as the redo record found it "
                                      "(%1), nor as the record leaves it")
                           .arg(changed),
                       record);
        EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), log);
        // The history day holds the cleared records once; the refused record did not append them
        // again.
        EXPECT_EQ(fileBytes(data(historyFile)), earlier + kTwoRecords);

        ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
        EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), log + kNewRecord);
        // Both commits landed on ABC: the later add and this retry. The refused add changed
        // nothing.
        EXPECT_EQ(fileBytes(data(QStringLiteral("ABC"))), "OLD\r\nNEW\r\nNEW\r\n");
        // Rejected copies are removed and ABC is reset, so the next case starts from the same
        // files.
        for (const QString& name : folderEntries(folder.path()))
            if (name.startsWith(QStringLiteral(".intent-rejected-")))
                QFile::remove(data(name));
        writeBytes(data(QStringLiteral("ABC")), "OLD\r\n");
    }
}

// Records that do not fit the files as they stand; each would have cut or overwritten records.
TEST_F(ClearingRecord, ThatDoesNotFitTheFilesIsSetAsideAndNothingIsCut) {
    // The fixture's log is kTwoRecords, so records made with this cleared text fit the log unless
    // a case alters them.
    const QByteArray cleared = kTwoRecords;
    // Each record is built by a function when its case runs, so fittingTheLog reads the log as it
    // then stands.
    const struct {
        const char* name;
        std::function<QByteArray()> record;
        QString reason;
    } cases[] = {
        {"into a history day at another offset",
         [&] { return fittingTheLog(1, cleared).serialize(); },
         QStringLiteral("\"History/2026-12-01.eod\" holds bytes after its first 1 that the redo "
                        "record did not write")},
        {"over a history day from its start", [&] { return fittingTheLog(0, cleared).serialize(); },
         QStringLiteral("\"History/2026-12-01.eod\" holds bytes after its first 0 that the redo "
                        "record did not write")},
        {"beyond the end of a history day",
         [&] { return fittingTheLog(earlier.size() + 100, cleared).serialize(); },
         QStringLiteral("\"History/2026-12-01.eod\" holds %1 bytes, fewer than the %2 it held when "
                        "the redo record was written")
             .arg(earlier.size())
             .arg(earlier.size() + 100)},
        {"into a history day that is not there",
         [&] {
             LogClearRecord redo = fittingTheLog(earlier.size(), cleared);
             // Points the record at a history day that does not exist; the loop checks that it is
             // not created either.
             redo.historyFileName = QStringLiteral("2026-11-30.eod");
             return redo.serialize();
         },
         QStringLiteral("\"History/2026-11-30.eod\" is missing, though it held %1 bytes when the "
                        "redo record was written")
             .arg(earlier.size())},
        {"of a log whose content changed",
         [&] {
             LogClearRecord redo = fittingTheLog(earlier.size(), cleared);
             // Only the checksum changes; size, device and inode still match the log.
             redo.logChecksum = QCryptographicHash::hash("other", QCryptographicHash::Sha256);
             return redo.serialize();
         },
         QStringLiteral("the log \"eod\" is no longer as the redo record found it (its content "
                        "differs), nor as the record leaves it")},
        {"in the first form, which expects nothing",
         [&] {
             // Built by hand because the serializer writes the current form. Each field's length
             // comes before its bytes, counted from the bytes themselves.
             const QByteArray at = QByteArray::number(earlier.size());
             return "RADU2-CLEAR 1\nHISTORY 14\n2026-12-01.eod\nAT " +
                    QByteArray::number(at.size()) + "\n" + at + "\nCLEARED " +
                    QByteArray::number(cleared.size()) + "\n" + cleared + "\nLOGREST 0\n\nEND\n";
         },
         QStringLiteral("it clears the log in an older form that does not say what the log and the "
                        "history held, so whether it still fits them cannot be told")},
        // A stock change's record put back: its record would be written over the log's.
        {"of a stock change into the log's records",
         [] {
             return RedoRecord{QStringLiteral("ABC"), false, "STALE\r\n", 0, kNewRecord}
                 .serialize();
         },
         QStringLiteral(
             "\"eod\" holds bytes after its first 0 that the redo record did not write")},
    };
    // The cases run in turn on the same files; each refusal must leave the log, the history day
    // and ABC untouched.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray record = each.record();
        writeBytes(data(QStringLiteral(".intent")), record);
        expectSetAside(refusalOfAdd(QStringLiteral("ABC")), data(QStringLiteral(".intent")),
                       each.reason, record);
        EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords);
        EXPECT_EQ(fileBytes(data(historyFile)), earlier);
        EXPECT_EQ(fileBytes(data(QStringLiteral("ABC"))), "OLD\r\n");
        EXPECT_FALSE(QFile::exists(data(QStringLiteral("History/2026-11-30.eod"))));
    }
    // After every refusal the next add still commits, exactly once.
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords + kNewRecord);
}

// Writers make only plain files in the work folder. Anything else was put there by hand: a folder
// named like a writer's work file would stand in its way for ever, and many would slow every
// change. Each is moved out once, by its name, and nothing is followed or opened.
TEST_F(UntrustedFolderTest, FoldersLinksAndPipesInTheWorkFolderAreSetAsideOnce) {
    // The work folder's path ends with a separator, so entry names are appended to it directly.
    const QString work = folder.workFolder();
    // The name a writer would give its work file for ".intent"; a folder of that name would stand
    // in its way.
    const QString inTheWay =
        QFileInfo(filesystem::workFileFor(data(QStringLiteral(".intent")), work)).fileName();
    // The folder gets an entry inside it, to show the set-aside moved it whole without opening it.
    ASSERT_TRUE(QDir().mkpath(work + inTheWay));
    writeBytes(work + inTheWay + QStringLiteral("/inside"), "kept\r\n");
    makeLink(outside(), work + QStringLiteral("link"));
    makeFifo(work + QStringLiteral("pipe"));
    // A plain leftover, the kind writers make; it is not expected among the entries set aside.
    writeBytes(work + QStringLiteral("ABC.host.1.tmp"), "left by a dead writer");

    // The pipe would block a reader, so the add runs under returnsPromptly.
    ASSERT_EQ(returnsPromptly(work + QStringLiteral("pipe"),
                              [this] { return refusalOfAdd(QStringLiteral("ABC")); }),
              QStringLiteral("(committed)"));
    // ABC did not exist, so the change met empty bytes and wrote one line.
    EXPECT_EQ(fileBytes(data(QStringLiteral("ABC"))), "NEW\r\n");
    EXPECT_EQ(folderEntries(work), QStringList());
    QMap<QString, QString> setAside;  // what it was: its new name
    const QRegularExpression asideName(
        QStringLiteral("^\\.work-rejected-(.+)-\\d{8}-\\d{6}-\\d+$"));
    for (const QString& name : folderEntries(folder.path()))
        if (const QRegularExpressionMatch match = asideName.match(name); match.hasMatch())
            setAside[match.captured(1)] = data(name);
    // QMap keys come back sorted, so the expected names are listed in that order.
    ASSERT_EQ(setAside.keys(),
              QStringList({inTheWay, QStringLiteral("link"), QStringLiteral("pipe")}));
    EXPECT_EQ(fileBytes(setAside[inTheWay] + QStringLiteral("/inside")), "kept\r\n");
    // The link was moved as a link: its target still names the outside folder.
    EXPECT_EQ(QFileInfo(setAside[QStringLiteral("link")]).symLinkTarget(), outside());
    EXPECT_EQ(filesystem::entryType(setAside[QStringLiteral("pipe")]).value(),
              filesystem::EntryType::Other);

    // A second add moves nothing more out and finds the work folder still empty.
    const QStringList afterFirst = folderEntries(folder.path());
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    EXPECT_EQ(folderEntries(folder.path()), afterFirst);
    EXPECT_EQ(folderEntries(work), QStringList());
}

TEST_F(UntrustedFolderTest, AnEntryOfTheWorkFolderThatCannotBeSetAsideIsNamed) {
    const QString planted = folder.workFolder() + QStringLiteral("planted");
    ASSERT_TRUE(QDir().mkpath(planted));
    QString refusal;
    // Makes the first, second and later file operations fail in turn, until a refusal names the
    // planted folder.
    for (long failAt = 1; failAt < 50 && !refusal.contains(QStringLiteral("planted")); ++failAt) {
        syscalls::planFault({failAt, EIO, false});
        refusal = refusalOfAdd(QStringLiteral("ABC"));
        syscalls::planFault({});
    }
    // The set-aside's own error is what the user sees, with the entry's path.
    EXPECT_EQ(refusal, QStringLiteral("Cannot set aside \"%1\": Input/output error").arg(planted));
    // A failed set-aside leaves the log as it was.
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords);
}

// A sparse size to plant, with the size as the user is shown it.
struct SparseSize {
    const char* name;
    qint64 bytes;
    const char* shown;
};

// A sparse file costs its finder nothing to make, and would cost a reader all its size in memory.
class OversizedFile : public UntrustedFolderTest, public ::testing::WithParamInterface<SparseSize> {
protected:
    void plant(const QString& path) {
        // ftruncate extends the file to the size without writing data, so where sparse files are
        // held it costs almost no disk.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.toStdString();
        ASSERT_EQ(::ftruncate(fd, GetParam().bytes), 0) << "the file system holds no sparse file";
        ::close(fd);
    }
    // The refusal names the path, the file's size and the limit for its kind.
    QString refusal(const QString& path, const char* limit) const {
        return QStringLiteral("Cannot read \"%1\": it holds %2, more than %3")
            .arg(path, QString::fromLatin1(GetParam().shown), QString::fromLatin1(limit));
    }
};

TEST_P(OversizedFile, AsAStockFileIsRefusedByNameAndSize) {
    plant(data(QStringLiteral("HUGE")));
    // The stock file is still found by name; only reading its content is refused.
    ASSERT_EQ(folder.findStock(QStringLiteral("huge")), QStringList{QStringLiteral("HUGE")});
    const FileResult<QStringList> lines = folder.readStockLines(QStringLiteral("HUGE"));
    const QString expected = refusal(data(QStringLiteral("HUGE")), "a stock file can (4 MB)");
    EXPECT_EQ(lines.ok() ? QString() : lines.error().message(), expected);
    // An add meets the same refusal as a plain read, and the log gains nothing.
    EXPECT_EQ(refusalOfAdd(QStringLiteral("huge")), expected);
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords);
}

TEST_P(OversizedFile, AsAHistoryDayIsNamedAndTheOtherDaysFound) {
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    // A falsy status means the clearing succeeded. The three records now live in a history day
    // other than the one planted next.
    ASSERT_FALSE(folder.clearLogIntoHistory(kTwoRecords + kNewRecord, QDate(2026, 12, 2)));
    // The sparse file takes the place of a different day within the searched range.
    plant(data(QStringLiteral("History/2026-12-01.eod")));
    const FileResult<history::Found> found = history::find(
        folder, {QDate(2026, 11, 1), QDate(2026, 12, 3), history::Query::Match::Text, QString()},
        QDate(2026, 12, 3));
    ASSERT_TRUE(found.ok()) << found.error().message().toStdString();
    QStringList details;
    for (const history::Entry& entry : found.value().entries)
        details.append(entry.record.detail);
    EXPECT_EQ(details, QStringList({QStringLiteral("FIRST"), QStringLiteral("SECOND"),
                                    QStringLiteral("NEW")}));
    // The oversized day becomes one problem with its name and size, while the other day's records
    // are still returned.
    EXPECT_EQ(found.value().problems,
              QStringList{refusal(data(QStringLiteral("History/2026-12-01.eod")),
                                  "a history day can (64 MB)")});
}

TEST_P(OversizedFile, AsTheLogIsRefusedByNameAndSize) {
    plant(data(QStringLiteral("eod")));
    const FileResult<QByteArray> log = folder.readLog();
    EXPECT_EQ(log.ok() ? QString() : log.error().message(),
              refusal(data(QStringLiteral("eod")), "the log can (64 MB)"));
}

// No writer makes a redo record that large: it is set aside, or no change could ever be made.
TEST_P(OversizedFile, AsTheRedoRecordIsSetAside) {
    // Its limit of 132 MB is higher than the other files', but a sparse record still passes it at
    // either size.
    plant(data(QStringLiteral(".intent")));
    const QString message = refusalOfAdd(QStringLiteral("ABC"));
    EXPECT_TRUE(message.startsWith(
        QStringLiteral(
            "Cannot use \"%1\": it holds %2, more than a redo record can (132 MB); it was "
            "set aside as \".intent-rejected-")
            .arg(data(QStringLiteral(".intent")), QString::fromLatin1(GetParam().shown))))
        << message.toStdString();
    // The oversized record was set aside, so the next add is not blocked by it.
    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
}

TEST_P(OversizedFile, AsTheSettingsFileIsRefusedByNameAndSize) {
    const InstallFolder install = home.install();
    // A falsy result means the install folder was made private.
    ASSERT_FALSE(install.makePrivate());
    plant(install.pathFile());
    const FileResult<QString> path = readDataFolderPath(install);
    EXPECT_EQ(path.ok() ? QString() : path.error().message(),
              refusal(install.pathFile(), "a settings file can (64 kB)"));
}

// qint64 keeps the shifts from overflowing int: 40 << 30 is 42949672960 bytes, shown as "40.0 GB",
// and 1 << 30 is 1073741824 bytes, shown as "1.0 GB".
INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedFile,
    ::testing::Values(SparseSize{"FortyGigabytes", qint64(40) << 30, "40.0 GB"},
                      SparseSize{"OneGigabyte", qint64(1) << 30, "1.0 GB"}),
    [](const ::testing::TestParamInfo<SparseSize>& info) { return std::string(info.param.name); });

// Through a link the work files of every change would be written wherever it points.
TEST_F(UntrustedFolderTest, AWorkFolderThatIsALinkIsSetAside) {
    // The trailing separator is dropped so the link takes the folder's own name.
    const QString work = folder.workFolder().chopped(1);
    QDir(work).removeRecursively();
    makeLink(outside(), work);
    // The first add sets the link aside; the next commits and leaves a real folder under that
    // name.
    EXPECT_TRUE(refusalOfAdd(QStringLiteral("ABC"))
                    .startsWith(QStringLiteral(
                                    "Cannot use \"%1\": it is no folder of the data folder; it was "
                                    "set aside as \".work-rejected-")
                                    .arg(work)));
    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    EXPECT_EQ(filesystem::entryType(work).value(), filesystem::EntryType::Folder);
}

// One planted link: its name in the data folder, its target in the outside folder, and the
// expected refusal.
struct PlantedLink {
    const char* name;
    const char* linkName;
    const char* target;   // in the outside folder
    const char* message;  // %1 the link's path
};

class LinkInTheFolder : public UntrustedFolderTest,
                        public ::testing::WithParamInterface<PlantedLink> {};

// Every change follows the link no more than a read of the log or its emptying does.
TEST_P(LinkInTheFolder, IsRefusedByEveryChangeWithItsName) {
    const QString link = data(QString::fromLatin1(GetParam().linkName));
    // QFile::link fails when the name exists, so the real log or lock file is removed first.
    QFile::remove(link);
    makeLink(outside(QString::fromLatin1(GetParam().target)), link);
    const QString expected = QString::fromLatin1(GetParam().message).arg(link);

    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC")), expected);
    const FileResult<QByteArray> read = folder.readLog();
    EXPECT_EQ(read.ok() ? QString() : read.error().message(), expected);
    const FileStatus emptied = folder.clearLogIntoHistory(kTwoRecords, QDate(2026, 3, 9));
    // A truthy status from the clearing is its error.
    EXPECT_EQ(emptied ? emptied->message() : QString(), expected);
    // The refused add made no stock file.
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("ABC"))));
}

// The dangling case points at a file that does not exist outside; writing through the link would
// create it, and the TearDown snapshot would show it.
INSTANTIATE_TEST_SUITE_P(
    Files, LinkInTheFolder,
    ::testing::Values(
        PlantedLink{"LogLinkedOutside", "eod", "victim",
                    "Cannot read \"%1\": it is a symbolic link, which is not followed here"},
        PlantedLink{"LockLinkedOutside", ".lock", "victim",
                    "Cannot write \"%1\": it is a symbolic link, which is not followed here"},
        PlantedLink{"DanglingLockLink", ".lock", "made-through-the-link",
                    "Cannot write \"%1\": it is a symbolic link, which is not followed here"}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return std::string(info.param.name); });

TEST_F(UntrustedFolderTest, AStockFileLinkedOutsideIsNeitherFoundListedChangedNorBackedUp) {
    makeLink(outside(QStringLiteral("victim")), data(QStringLiteral("ABC")));
    // A linked stock file is not found even by its code in another letter case.
    EXPECT_EQ(folder.findStock(QStringLiteral("abc")), QStringList());
    EXPECT_FALSE(folder.listStockFiles().value().contains(QStringLiteral("ABC")));
    EXPECT_EQ(
        refusalOfAdd(QStringLiteral("ABC")),
        QStringLiteral("Cannot read \"%1\": it is a symbolic link, which is not followed here")
            .arg(data(QStringLiteral("ABC"))));
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), kTwoRecords);

    // The progress callbacks do nothing; only the report is checked.
    const BackupReport report =
        backUpDataFolder(folder, FixedClock(), {[](const QString&) {}, [](int, int) {}});
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 2);  // the log and the notice
    // The victim's bytes were not copied into the backup.
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("Backup/ABC"))));
}

TEST_F(UntrustedFolderTest, APipeNamedLikeAStockCodeNeverHoldsTheLock) {
    // The add looks up "abc" and meets the pipe named "ABC".
    makeFifo(data(QStringLiteral("ABC")));
    EXPECT_EQ(returnsPromptly(data(QStringLiteral("ABC")),
                              [this] { return refusalOfAdd(QStringLiteral("abc")); }),
              QStringLiteral("Cannot read \"%1\": it is a pipe (FIFO), not a plain file")
                  .arg(data(QStringLiteral("ABC"))));
    // The lock was given back: another workstation changes the folder at once.
    DataFolder other(folder.path());
    // With no wait, this commit fails at once if the lock is still held.
    other.setLockWait(0ms);
    EXPECT_TRUE(
        other
            .commitStockChange(QStringLiteral("XYZ"),
                               [](const QByteArray&) {
                                   // The change brings no log record.
                                   return std::optional(DataFolder::StockChange{"X\r\n", {}});
                               })
            .ok());
}

TEST_F(UntrustedFolderTest, PipesInPlaceOfTheSettingsFilesNeverBlockTheStart) {
    const InstallFolder install = home.install();
    ASSERT_FALSE(install.makePrivate());
    makeFifo(install.pathFile());
    makeFifo(install.siteFile());
    const FileResult<QString> path =
        returnsPromptly(install.pathFile(), [&] { return readDataFolderPath(install); });
    EXPECT_EQ(path.ok() ? QString() : path.error().message(),
              QStringLiteral("Cannot read \"%1\": it is a pipe (FIFO), not a plain file")
                  .arg(install.pathFile()));
    const FileResult<SiteSettings> site =
        returnsPromptly(install.siteFile(), [&] { return readSiteSettings(install); });
    EXPECT_EQ(site.ok() ? QString() : site.error().message(),
              QStringLiteral("Cannot read \"%1\": it is a pipe (FIFO), not a plain file")
                  .arg(install.siteFile()));
}

// The older program leaves a record cut after its last line's text.
TEST_F(UntrustedFolderTest, ARecordAfterALogWithoutItsLastLineEndStartsOnALineOfItsOwn) {
    // The log ends inside a record, with no CRLF after its last text.
    const QByteArray cut = kTwoRecords + "Issue From Stock\r\nCUT";
    writeBytes(data(QStringLiteral("eod")), cut);
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    // A CRLF is put before the new record so it starts on a line of its own.
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), cut + "\r\n" + kNewRecord);
    // The next record follows it directly.
    ASSERT_EQ(refusalOfAdd(QStringLiteral("ABC")), QStringLiteral("(committed)"));
    // The log now ends with a line end, so no extra CRLF is added.
    EXPECT_EQ(fileBytes(data(QStringLiteral("eod"))), cut + "\r\n" + kNewRecord + kNewRecord);
}

// Root may write anywhere, so the share's refusal is played through the file seam: the second
// file operation of a read of the log, after opening the data folder, is the opening of the lock
// file.
TEST_F(UntrustedFolderTest, OnAReadOnlyShareTheLogIsReadWithoutTheLockLessACutRecord) {
    for (const int error : {EROFS, EACCES}) {
        // The log ends with a half-written record, as if another writer were still at work.
        writeBytes(data(QStringLiteral("eod")), kTwoRecords + "Addition To Stock\r\nBEING WRI");
        // Operation 2 is the opening of the lock file, here refused as a read-only share or a
        // denied write would refuse it.
        syscalls::planFault({2, error, false});
        const FileResult<QByteArray> log = folder.readLog();
        syscalls::planFault({});
        ASSERT_TRUE(log.ok()) << log.error().message().toStdString();
        // The read returns only whole records; the half-written one is left out.
        EXPECT_EQ(log.value(), kTwoRecords);
    }
    // A writer without write access is still refused.
    syscalls::planFault({2, EROFS, false});
    // The same refusal of the lock file stops a change, with the system's message.
    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC")),
              QStringLiteral("Cannot change \"%1\": Read-only file system").arg(folder.path()));
    syscalls::planFault({});
}

TEST_F(UntrustedFolderTest, ABackupFolderThatIsALinkOrNoFolderIsRefusedAndNothingRemovedThroughIt) {
    const QString backup = data(QStringLiteral("Backup"));
    // The backup folder is removed so each planted entry can take its name.
    ASSERT_TRUE(QDir(backup).removeRecursively());
    const struct {
        std::function<void()> plant;
        QString reason;
    } cases[] = {
        {[&] { makeLink(outside(), backup); },
         QStringLiteral("it is a symbolic link, not a folder; nothing is read, written or removed "
                        "through it")},
        {[&] { writeBytes(backup, "a file\r\n"); }, QStringLiteral("it is not a folder")},
    };
    writeBytes(data(QStringLiteral("ABC")), "stock\r\n");
    for (const auto& planted : cases) {
        // Between cases the link itself, or the plain file, is removed; the outside target is left
        // alone.
        QFile::remove(backup);
        planted.plant();
        const BackupReport report =
            backUpDataFolder(folder, FixedClock(), {[](const QString&) {}, [](int, int) {}});
        ASSERT_EQ(report.failures.size(), 1);
        EXPECT_EQ(report.failures[0].message(),
                  QStringLiteral("Cannot back up into \"%1\": %2").arg(backup, planted.reason));
        EXPECT_EQ(report.copied, 0);
        // Nothing is copied, the log included, once the backup folder is refused.
        EXPECT_FALSE(report.logCopy);
    }
}

// Older copies would go wherever a planted "Previous" link points.
TEST_F(UntrustedFolderTest, AFolderOfOlderCopiesThatIsALinkIsRefusedAndTheCopyKept) {
    writeBytes(data(QStringLiteral("ABC")), "old\r\n");
    const BackupProgress quiet{[](const QString&) {}, [](int, int) {}};
    // The first backup copies ABC in its old state and leaves the folder of older copies in the
    // backup.
    ASSERT_TRUE(backUpDataFolder(folder, FixedClock(), quiet).failures.isEmpty());
    ASSERT_TRUE(QDir(data(QStringLiteral("Backup/Previous"))).removeRecursively());
    // The folder of older copies is replaced by a link to the outside folder.
    makeLink(outside(), data(QStringLiteral("Backup/Previous")));
    writeBytes(data(QStringLiteral("ABC")), "new\r\n");
    const BackupReport report = backUpDataFolder(folder, FixedClock(), quiet);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(
        report.failures[0].message(),
        QStringLiteral("Cannot keep older copies in \"%1\": it is a symbolic link, not a folder; "
                       "nothing is read, written or removed through it")
            .arg(data(QStringLiteral("Backup/Previous"))));
    // Without a place for older copies, the existing copy of ABC is kept, not replaced by the new
    // bytes.
    EXPECT_EQ(fileBytes(data(QStringLiteral("Backup/ABC"))), QByteArray("old\r\n"));
}

}  // namespace
