#include "core/backup/backup.h"

#include "core/backup/stockdamage.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/heldlock.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

const FixedClock kClock({2026, 12, 12}, {17, 5, 9});

class BackupTest : public ::testing::Test {
protected:
    QString data(const QString& name) const { return folder.filePath(name); }
    QString backup(const QString& name) const {
        return folder.filePath(QStringLiteral("Backup/") + name);
    }

    BackupReport run() {
        return backUpDataFolder(folder, kClock,
                                {[this](const QString& label) { stages.append(label); },
                                 [this](int done, int total) {
                                     lastAdvance = {done, total};
                                 }});
    }

    // As if the last backup had begun ten seconds later: every stamp it holds is then old enough
    // to vouch for its file.
    void ageManifest() {
        const QString manifestPath = backup(QStringLiteral(".manifest"));
        QByteArray manifest = fileBytes(manifestPath);
        const qsizetype headerEnd = manifest.indexOf('\n');
        const qint64 started = manifest.sliced(17, headerEnd - 17).toLongLong();
        ASSERT_GT(started, 0) << manifest.left(headerEnd).constData();
        manifest.replace(17, headerEnd - 17, QByteArray::number(started + 10'000'000'000));
        writeBytes(manifestPath, manifest);
    }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
    QStringList stages;
    std::pair<int, int> lastAdvance;
};

const QByteArray kNoteTail =
    "Older copies are in the folder Previous, one folder for each backup that replaced them.\r\n";

// Replaced and removed copies go into this backup's generation, named by its date and time.
TEST_F(BackupTest, LeavesACopyOfEveryDataFileItsNoteAndTheOlderCopies) {
    writeBytes(data(QStringLiteral("ABC123")), "new abc\r\n");
    writeBytes(data(QStringLiteral("XYZ")), "xyz\r\n");
    writeBytes(data(QStringLiteral("eod")),
               "Addition To Stock\r\nX\r\nAt 10:00:00\r\n-----------\r\n");
    writeBytes(backup(QStringLiteral("ABC123")), "old abc\r\n");
    writeBytes(backup(QStringLiteral("GONE")), "a code no longer stocked\r\n");

    const BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 4);
    EXPECT_EQ(
        folderEntries(folder.filePath(QStringLiteral("Backup"))),
        (QStringList{QStringLiteral(".backup-lock"), QStringLiteral(".generations"),
                     QStringLiteral(".manifest"), QStringLiteral("ABC123"),
                     QStringLiteral("Backup.txt"), QStringLiteral("Previous"),
                     QStringLiteral("WARNING.TXT"), QStringLiteral("XYZ"), QStringLiteral("eod")}));
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous/000001 2026-12-12 17.05"))),
              (QStringList{QStringLiteral("ABC123"), QStringLiteral("GONE")}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000001 2026-12-12 17.05/ABC123"))),
              QByteArray("old abc\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000001 2026-12-12 17.05/GONE"))),
              QByteArray("a code no longer stocked\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral(".generations"))),
              QByteArray("RADU2-GENERATIONS 1\n000001 2026-12-12 17.05\n"));
    for (const char* name : {"ABC123", "XYZ", "eod", "WARNING.TXT"})
        EXPECT_EQ(fileBytes(backup(QString::fromLatin1(name))),
                  fileBytes(data(QString::fromLatin1(name))))
            << name;
    EXPECT_EQ(
        fileBytes(backup(QStringLiteral("Backup.txt"))),
        QByteArray(
            "In the event of a corrupt data file\r\ncopy the file from here to the data folder.\r\n"
            "Last Backup Done On 12/12/2026 AT 17:05:09\r\n") +
            kNoteTail);
    EXPECT_EQ(stages, (QStringList{QStringLiteral("Removing Old Data.."),
                                   QStringLiteral("Backup In Progress..."),
                                   QStringLiteral("Backup Complete")}));
    EXPECT_EQ(lastAdvance, std::make_pair(4, 4));
}

TEST_F(BackupTest, ALogHeldElsewhereKeepsItsPreviousCopyAndIsReported) {
    writeBytes(data(QStringLiteral("ABC123")), "new abc\r\n");
    writeBytes(backup(QStringLiteral("eod")), "yesterday's log\r\n");
    folder.setLockWait(50ms);
    HeldWriterLock otherWorkstation(folder.path());
    const BackupReport report = run();
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].kind, FileError::Kind::InUse);
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(fileBytes(backup(QStringLiteral("eod"))), QByteArray("yesterday's log\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC123"))), QByteArray("new abc\r\n"));
}

// Killed at any moment, the backup folder holds each file whole: its old copy or its new one.
TEST_F(BackupTest, KilledMidwayLeavesEveryCopyWhole) {
    constexpr int kFiles = 300;
    const auto version = [](int i, const char* which) {
        return QByteArray(which) + QByteArray::number(i) + QByteArray(20000, 'x') + "\r\n";
    };
    for (int i = 0; i < kFiles; ++i) {
        writeBytes(data(QStringLiteral("P%1").arg(i)), version(i, "new"));
        writeBytes(backup(QStringLiteral("P%1").arg(i)), version(i, "old"));
    }
    const QByteArray oldNote = fileBytes(backup(QStringLiteral("Backup.txt")));
    const auto restoreOldCopies = [&] {
        for (int i = 0; i < kFiles; ++i)
            writeBytes(backup(QStringLiteral("P%1").arg(i)), version(i, "old"));
    };
    // Count the file operations of a whole run, then die at points spread over them, so every
    // round is killed midway however fast the disk is.
    syscalls::planFault({});
    run();
    const long operations = syscalls::callsSincePlan();
    ASSERT_GT(operations, 2 * kFiles);
    restoreOldCopies();
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        const long killAt = 1 + operations * round / kRounds +
                            QRandomGenerator::global()->bounded(qint64(operations / kRounds));
        const pid_t child = ::fork();
        if (child == 0) {
            syscalls::planFault({killAt, 0, true});
            run();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "not killed at operation " << killAt << " of " << operations;
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray copy = fileBytes(backup(QStringLiteral("P%1").arg(i)));
            EXPECT_TRUE(copy == version(i, "old") || copy == version(i, "new"))
                << "P" << i << " killed at operation " << killAt;
        }
        const QByteArray note = fileBytes(backup(QStringLiteral("Backup.txt")));
        EXPECT_TRUE(note == oldNote || note.endsWith("AT 17:05:09\r\n" + kNoteTail));
        restoreOldCopies();  // the next round starts from the old copies again
    }
    // A finished run afterwards clears what the killed ones left.
    EXPECT_TRUE(run().failures.isEmpty());
    for (const QString& name : folderEntries(folder.filePath(QStringLiteral("Backup"))))
        EXPECT_TRUE(!name.startsWith(u'.') || name == QStringLiteral(".manifest") ||
                    name == QStringLiteral(".generations") ||
                    name == QStringLiteral(".backup-lock"))
            << name.toStdString();
}

// A file damaged during the day (emptied, garbage) still becomes the current copy, but its good
// copy is kept in the generation and named.
TEST_F(BackupTest, ADamagedStockFileKeepsItsGoodCopyAndIsReported) {
    const QByteArray good =
        "ABC123      B1          WIDGET                                    10      A1\r\n";
    writeBytes(data(QStringLiteral("ABC123")), good);
    writeBytes(data(QStringLiteral("EMPTIED")), good);
    ASSERT_TRUE(run().damaged.isEmpty());
    const struct {
        const char* name;
        QByteArray damaged;
    } cases[] = {{"ABC123", QByteArray("garbage\0\x01\x02", 10)}, {"EMPTIED", QByteArray()}};
    for (const auto& c : cases)
        writeBytes(data(QString::fromLatin1(c.name)), c.damaged);

    const BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    ASSERT_EQ(report.damaged.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString name = QString::fromLatin1(cases[i].name);
        EXPECT_EQ(fileBytes(backup(name)), cases[i].damaged) << cases[i].name;
        const auto found =
            std::find_if(report.damaged.cbegin(), report.damaged.cend(),
                         [&](const BackupReport::Damaged& d) { return d.name == name; });
        ASSERT_NE(found, report.damaged.cend()) << cases[i].name;
        EXPECT_EQ(found->goodCopy, QStringLiteral("Previous/000001 2026-12-12 17.05/") + name);
        EXPECT_EQ(fileBytes(backup(*found->goodCopy)), good);
    }
}

TEST(StockDamage, TellsStockLinesFromWhatIsNot) {
    const QByteArray line =
        "ABC123      B1          WIDGET                                    10      A1";
    EXPECT_TRUE(stockdamage::readsAsStockLines(line + "\r\n" + line + "\r\n"));
    EXPECT_TRUE(stockdamage::readsAsStockLines(line));                // a last line without its end
    EXPECT_FALSE(stockdamage::readsAsStockLines(line + "\r\n\r\n"));  // a line with no code
    EXPECT_FALSE(stockdamage::readsAsStockLines(QByteArray(201, 'X')));
    EXPECT_FALSE(stockdamage::readsAsStockLines(line + QByteArray(1, '\0')));
    EXPECT_TRUE(stockdamage::looksDamaged({}, line));
    EXPECT_FALSE(stockdamage::looksDamaged({}, {}));
}

// Nothing changed: the second backup only compares, writing nothing but its note.
TEST_F(BackupTest, ASecondBackupOfAnUnchangedFolderWritesNoCopy) {
    for (int i = 0; i < 50; ++i)
        writeBytes(data(QStringLiteral("P%1").arg(i)), "P line\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    const QStringList before = folderEntries(backup(QStringLiteral("Previous")));

    syscalls::planFault({});
    const BackupReport report = run();
    // The files of the writer lock (for reading the log) and of the backup lock opened, the backup
    // lock's times set, then the note: its work file made, written once and renamed.
    EXPECT_EQ(syscalls::changesSincePlan(), 6);
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 52);  // still every file of the data folder
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))), before) << "no new generation";

    // One changed file is copied again, its old copy kept.
    writeBytes(data(QStringLiteral("P7")), "P line changed\r\n");
    EXPECT_TRUE(run().failures.isEmpty());
    EXPECT_EQ(fileBytes(backup(QStringLiteral("P7"))), QByteArray("P line changed\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000001 2026-12-12 17.05/P7"))),
              QByteArray("P line\r\n"));
}

// Once the stamps are older than the backup that recorded them, an unchanged folder costs one look
// at each data file and at each copy, and no reading but of the manifest and the log.
TEST_F(BackupTest, AQuietBackupLooksOnceAtEachFileAndItsCopyAndReadsNeither) {
    for (int i = 0; i < 50; ++i)
        writeBytes(data(QStringLiteral("P%1").arg(i)), "P line\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    // A file changed once, so the backup keeps a generation of older copies.
    writeBytes(data(QStringLiteral("P0")), "P line changed\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    ASSERT_TRUE(QFileInfo(backup(QStringLiteral("Previous"))).isDir());
    ageManifest();

    syscalls::planFault({.only = syscalls::Call::Fstatat});
    const BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 52);
    // The 51 data files other than the log and their copies, and at most three more (the log's
    // copy, the note and the manifest put in place).
    EXPECT_GE(syscalls::aimedCallsSincePlan(), 2 * 51);
    EXPECT_LE(syscalls::aimedCallsSincePlan(), 2 * 51 + 3);
    syscalls::planFault({.only = syscalls::Call::Pread});
    run();
    EXPECT_EQ(syscalls::aimedCallsSincePlan(), 4)
        << "only the manifest, the record of generations, the log and its copy are read";
    syscalls::planFault({.only = syscalls::Call::Fsync});
    run();
    EXPECT_EQ(syscalls::aimedCallsSincePlan(), 2) << "only the note and its folder are flushed";
}

// A copy changed by hand in the backup folder, however it was done, is made again from its file by
// the next backup, though the file itself did not change and the manifest vouches for it: its
// change time gives it away, whatever inode it has.
struct CopyEdit {
    const char* what;
    void (*edit)(const QString& path);
};

const CopyEdit kCopyEdits[] = {
    {"overwritten in place", [](const QString& path) { writeBytes(path, "X planted\r\n"); }},
    {"emptied in place", [](const QString& path) { writeBytes(path, ""); }},
    {"removed and made again, likely under the same inode",
     [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         writeBytes(path, "X planted\r\n");
     }},
    {"replaced by rename, as an editor saves",
     [](const QString& path) {
         writeBytes(path + QStringLiteral(".new"), "X planted\r\n");
         ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                               QFile::encodeName(path).constData()),
                   0);
     }},
};

TEST_F(BackupTest, ACopyChangedByHandIsMadeAgainFromItsFile) {
    writeBytes(data(QStringLiteral("P7")), "P line\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    ASSERT_TRUE(run().failures.isEmpty());
    const QString copy = backup(QStringLiteral("P7"));
    for (const CopyEdit& each : kCopyEdits) {
        ageManifest();
        each.edit(copy);
        EXPECT_TRUE(run().failures.isEmpty()) << each.what;
        EXPECT_EQ(fileBytes(copy), QByteArray("P line\r\n")) << each.what;
    }
}

// The history only ever grows: a day's copy is rewritten when its day was cleared into again, and
// an unchanged history costs no copy.
TEST_F(BackupTest, TheHistoryIsBackedUpInAFolderOfItsOwnWhenItGrew) {
    const QByteArray first = "Addition To Stock\r\nX\r\nAt 10:00:00\r\n-----------\r\n";
    const QByteArray second = "Issue From Stock\r\nX\r\nAt 11:00:00\r\n-----------\r\n";
    writeBytes(data(QStringLiteral("eod")), first);
    ASSERT_FALSE(folder.clearLogIntoHistory(first, QDate(2026, 12, 11)));
    writeBytes(data(QStringLiteral("History/notes.txt")), "not a day of the history\r\n");

    BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 3);  // the log, the notice and the day of the history
    EXPECT_EQ(folderEntries(backup(QStringLiteral("History"))),
              QStringList({QStringLiteral("2026-12-11.eod")}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("History/2026-12-11.eod"))), first);

    syscalls::planFault({});
    ASSERT_TRUE(run().failures.isEmpty());
    EXPECT_EQ(syscalls::changesSincePlan(), 6) << "only the note is written again";

    writeBytes(data(QStringLiteral("eod")), second);
    ASSERT_FALSE(folder.clearLogIntoHistory(second, QDate(2026, 12, 11)));
    report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(fileBytes(backup(QStringLiteral("History/2026-12-11.eod"))), first + second);
    EXPECT_EQ(fileBytes(backup(
                  QStringLiteral("Previous/000001 2026-12-12 17.05/History/2026-12-11.eod"))),
              first);
}

TEST_F(BackupTest, KeepsTheNewestGenerationsAndRemovesTheOldestFirst) {
    for (int minute = 0; minute < 5; ++minute) {
        writeBytes(data(QStringLiteral("ABC")), "version " + QByteArray::number(minute) + "\r\n");
        const BackupReport report =
            backUpDataFolder(folder, FixedClock({2026, 12, 12}, {17, minute, 0}),
                             {[](const QString&) {}, [](int, int) {}}, {3});
        EXPECT_TRUE(report.failures.isEmpty());
    }
    // The first backup replaced nothing; each later one made a generation; three are kept.
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))),
              (QStringList{QStringLiteral("000002 2026-12-12 17.02"),
                           QStringLiteral("000003 2026-12-12 17.03"),
                           QStringLiteral("000004 2026-12-12 17.04")}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000004 2026-12-12 17.04/ABC"))),
              QByteArray("version 3\r\n"));
}

// A backup folder kept before the backup recorded its generations holds them with no record, and
// nothing tells them from folders made by hand: they are left alone and named, never removed, so
// no older copy made then is lost. The numbers go on from theirs.
TEST_F(BackupTest, GenerationsWithoutARecordAreLeftAloneAndNumberedOn) {
    writeBytes(data(QStringLiteral("ABC")), "version 0\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    QStringList earlier;
    for (int day = 1; day <= 3; ++day) {
        const QString generation = QStringLiteral("Previous/00000%1 2026-12-0%1 17.00").arg(day);
        ASSERT_TRUE(QDir(backup({})).mkpath(generation));
        writeBytes(backup(generation + QStringLiteral("/ABC")),
                   "older " + QByteArray::number(day) + "\r\n");
        earlier.append(backup(generation));
    }
    for (int minute = 1; minute <= 3; ++minute) {
        writeBytes(data(QStringLiteral("ABC")), "version " + QByteArray::number(minute) + "\r\n");
        const BackupReport report =
            backUpDataFolder(folder, FixedClock({2026, 12, 12}, {17, minute, 0}),
                             {[](const QString&) {}, [](int, int) {}}, {2});
        EXPECT_TRUE(report.failures.isEmpty());
        EXPECT_EQ(report.leftAlone, earlier) << minute;
    }
    EXPECT_EQ(
        folderEntries(backup(QStringLiteral("Previous"))),
        (QStringList{
            QStringLiteral("000001 2026-12-01 17.00"), QStringLiteral("000002 2026-12-02 17.00"),
            QStringLiteral("000003 2026-12-03 17.00"), QStringLiteral("000005 2026-12-12 17.02"),
            QStringLiteral("000006 2026-12-12 17.03")}));
    for (int day = 1; day <= 3; ++day)
        EXPECT_EQ(fileBytes(earlier[day - 1] + QStringLiteral("/ABC")),
                  "older " + QByteArray::number(day) + "\r\n");
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000006 2026-12-12 17.03/ABC"))),
              QByteArray("version 2\r\n"));
}

// The record of generations is shared ground too. One that does not read as the backup writes it
// is said once; no older copy is removed, the generations it named are left alone and named, and
// the record is started afresh, so the next backup is whole again.
struct DamagedRecord {
    const char* what;
    QByteArray bytes;
    qint64 size;  // made this long where it is more than `bytes`
    const char* reason;
};

class DamagedRecordTest : public BackupTest, public ::testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedRecordTest, IsSaidAndRemovesNoOlderCopy) {
    for (int version = 0; version < 3; ++version) {
        writeBytes(data(QStringLiteral("ABC")), "version " + QByteArray::number(version) + "\r\n");
        ASSERT_TRUE(run().failures.isEmpty());
    }
    const QString record = backup(QStringLiteral(".generations"));
    writeBytes(record, GetParam().bytes);
    if (GetParam().size > 0) {
        ASSERT_TRUE(QFile::resize(record, GetParam().size));
    }
    const QStringList earlier = {backup(QStringLiteral("Previous/000001 2026-12-12 17.05")),
                                 backup(QStringLiteral("Previous/000002 2026-12-12 17.05"))};
    const BackupOptions keepOne{1};

    writeBytes(data(QStringLiteral("ABC")), "version 3\r\n");
    BackupReport report =
        backUpDataFolder(folder, kClock, {[](const QString&) {}, [](int, int) {}}, keepOne);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].message(),
              QStringLiteral("Cannot read \"%1\": %2; no older copy was removed, and those in "
                             "Previous are left alone")
                  .arg(record, QString::fromLatin1(GetParam().reason)));
    EXPECT_EQ(report.leftAlone, earlier);
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC"))), QByteArray("version 3\r\n"));
    EXPECT_EQ(fileBytes(record), QByteArray("RADU2-GENERATIONS 1\n000003 2026-12-12 17.05\n"));

    writeBytes(data(QStringLiteral("ABC")), "version 4\r\n");
    report = backUpDataFolder(folder, kClock, {[](const QString&) {}, [](int, int) {}}, keepOne);
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.leftAlone, earlier);
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))),
              (QStringList{QStringLiteral("000001 2026-12-12 17.05"),
                           QStringLiteral("000002 2026-12-12 17.05"),
                           QStringLiteral("000004 2026-12-12 17.05")}));
    for (int version = 0; version < 2; ++version)
        EXPECT_EQ(fileBytes(earlier[version] + QStringLiteral("/ABC")),
                  "version " + QByteArray::number(version) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecordTest,
    ::testing::Values(
        DamagedRecord{"Empty", "", 0, "it is damaged"},
        DamagedRecord{"AnotherForm", "RADU2-GENERATIONS 2\n000001 2026-12-12 17.05\n", 0,
                      "it is damaged"},
        DamagedRecord{"CutShort",
                      "RADU2-GENERATIONS 1\n000001 2026-12-12 17.05\n000002 2026-12-12 17.0", 0,
                      "it is damaged"},
        DamagedRecord{"NoGenerationName", "RADU2-GENERATIONS 1\n../../outside\n", 0,
                      "it is damaged"},
        DamagedRecord{"NumberTooLongToRead",
                      "RADU2-GENERATIONS 1\n1000000000000000 2026-12-12 17.05\n", 0,
                      "it is damaged"},
        DamagedRecord{"NamedTwice",
                      "RADU2-GENERATIONS 1\n000001 2026-12-12 17.05\n000001 2026-12-12 17.05\n", 0,
                      "it is damaged"},
        DamagedRecord{"BeyondItsLimit", "RADU2-GENERATIONS 1\n", 2 << 20,
                      "it holds 2.0 MB, more than the record of older copies can (1 MB)"}),
    [](const ::testing::TestParamInfo<DamagedRecord>& info) {
        return std::string(info.param.what);
    });

// Some network shares have no hard links: the older copy is then a copy of its own.
TEST_F(BackupTest, OnAFileSystemWithoutHardLinksTheOlderCopiesAreCopied) {
    writeBytes(data(QStringLiteral("ABC")), "old\r\n");
    ASSERT_TRUE(run().failures.isEmpty());
    writeBytes(data(QStringLiteral("ABC")), "new\r\n");
    syscalls::planFault({0, 0, false, EPERM});
    const BackupReport report = run();
    syscalls::planFault({});
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC"))), QByteArray("new\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000001 2026-12-12 17.05/ABC"))),
              QByteArray("old\r\n"));
}

}  // namespace
