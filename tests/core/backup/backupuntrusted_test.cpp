// The backup folder is shared ground like the data folder: another user of the share may plant
// links where the backup is about to write, swap its folders for links while it runs, set a clock
// wrong, or leave at the same moment from another workstation. No copy may be lost, no change
// missed, and nothing outside the data folder touched.

#include "core/backup/backup.h"
#include "core/backup/backupmanifest.h"
#include "core/folder/foldernames.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "support/fixedclock.h"
#include "support/foldersnapshot.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;

const FixedClock kClock({2026, 12, 12}, {17, 5, 9});
const BackupProgress kQuiet{[](const QString&) {}, [](int, int) {}};
constexpr int kOutsideFiles = 200;

QByteArray stockLine(const QString& code, int quantity) {
    return code.leftJustified(12).toLatin1() +
           "B1          WIDGET                                    " +
           QByteArray::number(quantity).leftJustified(8) + "A01\r\n";
}

class BackupUntrustedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("outside")));
        for (int i = 0; i < kOutsideFiles; ++i)
            writeBytes(outside(QStringLiteral("file%1").arg(i)),
                       "precious " + QByteArray::number(i) + "\r\n");
        outsideBefore = snapshot(outside());
    }
    void TearDown() override {
        EXPECT_EQ(snapshot(outside()), outsideBefore) << "a file outside the data folder changed";
    }

    QString outside(const QString& name = {}) const {
        return home.path(QStringLiteral("outside")) + (name.isEmpty() ? QString() : u'/' + name);
    }
    QString data(const QString& name) const { return folder.filePath(name); }
    QString backup(const QString& name) const {
        return folder.filePath(QStringLiteral("Backup/") + name);
    }

    BackupReport run(const Clock& clock = kClock, const BackupOptions& options = {}) {
        return backUpDataFolder(folder, clock, kQuiet, options);
    }

    // Every file of the data folder has its copy, byte for byte.
    void expectEveryCopyCurrent() {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            if (name == QStringLiteral("Backup.txt"))
                continue;
            EXPECT_EQ(fileBytes(backup(name)), fileBytes(data(name))) << name.toStdString();
        }
    }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
    QMap<QString, QByteArray> outsideBefore;
};

// The name of the next generation can be guessed; whatever stands there, a link included, is
// never written through: the generation takes the next free number.
TEST_F(BackupUntrustedTest, LinksPlantedForTheComingGenerationsAreNeverWrittenThrough) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 1));
    writeBytes(data(QStringLiteral("GONE")), stockLine(QStringLiteral("GONE"), 1));
    ASSERT_TRUE(run().failures.isEmpty());
    ASSERT_TRUE(QDir(backup({})).mkdir(QStringLiteral("Previous")));
    const QStringList planted = {
        QStringLiteral("000001 2026-12-12 17.05"), QStringLiteral("000002 2026-12-12 17.05"),
        QStringLiteral("2026-12-12 17.05"), QStringLiteral("2026-12-12 17.06")};
    for (const QString& name : planted)
        ASSERT_TRUE(QFile::link(outside(), backup(QStringLiteral("Previous/") + name)));
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 2));
    ASSERT_TRUE(QFile::remove(data(QStringLiteral("GONE"))));

    const BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    QStringList named;
    for (const QString& name : planted)
        named.append(backup(QStringLiteral("Previous/") + name));
    named.sort();
    EXPECT_EQ(report.leftAlone, named);
    const QString generation = QStringLiteral("Previous/000003 2026-12-12 17.05/");
    EXPECT_EQ(fileBytes(backup(generation + QStringLiteral("ABC"))),
              stockLine(QStringLiteral("ABC"), 1));
    EXPECT_EQ(fileBytes(backup(generation + QStringLiteral("GONE"))),
              stockLine(QStringLiteral("GONE"), 1));
    EXPECT_FALSE(QFile::exists(backup(QStringLiteral("GONE"))));
    expectEveryCopyCurrent();
}

// The names a backup stages its copies under are known: a link planted there (to a file outside)
// is removed and the copy made, never written through; a folder planted there costs that file's
// copy this time, and is named among the failures as what stands in the way.
TEST_F(BackupUntrustedTest, LinksAndFoldersPlantedAtTheStagedNamesAreNeverWrittenThrough) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 1));
    writeBytes(data(QStringLiteral("XYZ")), stockLine(QStringLiteral("XYZ"), 1));
    ASSERT_TRUE(run().failures.isEmpty());
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 2));
    writeBytes(data(QStringLiteral("XYZ")), stockLine(QStringLiteral("XYZ"), 2));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("file7")), backup(QStringLiteral(".~ABC.tmp"))));
    ASSERT_TRUE(QDir(backup({})).mkdir(QStringLiteral(".~XYZ.tmp")));

    const BackupReport report = run();
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC"))), stockLine(QStringLiteral("ABC"), 2));
    EXPECT_FALSE(QFileInfo(backup(QStringLiteral(".~ABC.tmp"))).isSymLink());
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures.first().file, backup(QStringLiteral(".~XYZ.tmp")));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("XYZ"))), stockLine(QStringLiteral("XYZ"), 1))
        << "the copy it had stays";
}

// Another user's process swaps the backup folder, and each generation folder, with a link to a
// folder outside, over and over, while backups run, make generations and prune them. A backup may
// be refused, or go on in the real folder it opened, but nothing outside may be written, moved
// or removed.
TEST_F(BackupUntrustedTest, FoldersSwappedForLinksWhileBackupsRunLeadNothingOutside) {
    const QByteArray backupPath = QFile::encodeName(backup({}).chopped(1));
    const QByteArray swapLink = QFile::encodeName(data(QStringLiteral(".swap")));
    ASSERT_EQ(::symlink(QFile::encodeName(outside()).constData(), swapLink.constData()), 0);
    std::atomic<bool> stop = false;
    std::atomic<long> swaps = 0;
    std::thread swapper([&] {
        const QByteArray previous = backupPath + "/Previous/";
        const QByteArray generationLink = previous + ".swap";
        while (!stop) {
            // The backup folder itself, swapped and swapped back.
            if (::renameat2(AT_FDCWD, backupPath.constData(), AT_FDCWD, swapLink.constData(),
                            RENAME_EXCHANGE) == 0) {
                ++swaps;
                ::renameat2(AT_FDCWD, backupPath.constData(), AT_FDCWD, swapLink.constData(),
                            RENAME_EXCHANGE);
            }
            // Each generation folder.
            ::symlink(QFile::encodeName(outside()).constData(), generationLink.constData());
            for (const QString& name :
                 QDir(QFile::decodeName(previous)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QByteArray generation = previous + QFile::encodeName(name);
                if (::renameat2(AT_FDCWD, generation.constData(), AT_FDCWD,
                                generationLink.constData(), RENAME_EXCHANGE) == 0) {
                    ++swaps;
                    ::renameat2(AT_FDCWD, generation.constData(), AT_FDCWD,
                                generationLink.constData(), RENAME_EXCHANGE);
                }
            }
        }
    });
    constexpr int kBackups = 20;
    int complete = 0;
    for (int round = 0; round < kBackups; ++round) {
        for (int i = 0; i < 10; ++i)
            writeBytes(data(QStringLiteral("S%1").arg(i)),
                       stockLine(QStringLiteral("S%1").arg(i), round));
        QFile::remove(data(QStringLiteral("R%1").arg(round - 1)));
        writeBytes(data(QStringLiteral("R%1").arg(round)), stockLine(QStringLiteral("R"), round));
        complete += run(FixedClock({2026, 12, 12}, {17, round, 0}), {2, 1s}).failures.isEmpty();
    }
    stop = true;
    swapper.join();
    std::printf("%d backups while %ld swaps were made, %d complete, %d refused\n", kBackups,
                swaps.load(), complete, kBackups - complete);
    EXPECT_GT(swaps.load(), kBackups);
    // Everything is in place again, and a quiet backup brings it up to date.
    QFile::remove(QFile::decodeName(swapLink));
    QFile::remove(backup(QStringLiteral("Previous/.swap")));
    EXPECT_TRUE(run().failures.isEmpty());
    expectEveryCopyCurrent();
}

// Two workstations leaving together at the end of a shift: each backup waits for the other, and
// afterwards every copy is the file as it stands, every time.
TEST_F(BackupUntrustedTest, TwoWorkstationsBackingUpAtOnceLeaveEveryCopyCurrent) {
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 5; ++i)
            writeBytes(data(QStringLiteral("S%1").arg(i)),
                       stockLine(QStringLiteral("S%1").arg(i), round * 10 + i));
        pid_t children[2];
        for (pid_t& child : children) {
            child = ::fork();
            if (child == 0) {
                DataFolder workstation(folder.path());
                const BackupReport report = backUpDataFolder(workstation, kClock, kQuiet);
                ::_exit(report.failures.isEmpty() ? 0 : 1);
            }
        }
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        expectEveryCopyCurrent();
        if (HasFailure())
            return;
    }
}

// A tool that writes a file in place and sets its modification time back (touch -r), so size and
// time are as the last backup saw them: the change is backed up all the same.
TEST_F(BackupUntrustedTest, AChangeThatKeepsSizeAndModificationTimeIsBackedUp) {
    const QString file = data(QStringLiteral("ABC"));
    writeBytes(file, stockLine(QStringLiteral("ABC"), 10));
    ASSERT_TRUE(run().failures.isEmpty());
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    {
        QFile inPlace(file);
        ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
        ASSERT_TRUE(inPlace.seek(before.st_size - 7));
        ASSERT_EQ(inPlace.write("B02\r\n"), 5);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    // The manifest made as if its backup had begun long after the file was written, so its stamps
    // vouch for the files: only a stamp that holds the change time tells this file from the copy.
    BackupManifest aged = BackupManifest::parse(fileBytes(backup(foldernames::kManifest)));
    ASSERT_GE(aged.startedNs(), 0);
    aged.setStartedNs(aged.startedNs() + 60'000'000'000);
    writeBytes(backup(foldernames::kManifest), aged.serialize());
    ASSERT_TRUE(run().failures.isEmpty());
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC"))), fileBytes(file));
}

// A backup that stalls after listing the data folder (a suspended laptop, a share that hangs):
// a file made meanwhile keeps its copy, and a second backup waits for the first instead of
// working beside it.
TEST_F(BackupUntrustedTest, AStalledBackupNeverMovesAwayTheCopyOfAFileMadeMeanwhile) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 1));
    ASSERT_TRUE(run().failures.isEmpty());
    std::optional<BackupReport> second;
    const BackupProgress stalling{
        [&](const QString& stage) {
            if (stage != QStringLiteral("Removing Old Data.."))
                return;
            writeBytes(data(QStringLiteral("NEW")), stockLine(QStringLiteral("NEW"), 5));
            writeBytes(backup(QStringLiteral("NEW")), stockLine(QStringLiteral("NEW"), 5));
            DataFolder other(folder.path());
            second = backUpDataFolder(other, kClock, kQuiet, {10, 50ms});
        },
        [](int, int) {}};
    EXPECT_TRUE(backUpDataFolder(folder, kClock, stalling).failures.isEmpty());
    EXPECT_EQ(fileBytes(backup(QStringLiteral("NEW"))), stockLine(QStringLiteral("NEW"), 5));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->failures.size(), 1);
    EXPECT_EQ(second->failures[0].kind, FileError::Kind::InUse);
    EXPECT_EQ(second->failures[0].message(),
              QStringLiteral("Cannot use \"%1\": another workstation is backing up the data folder")
                  .arg(backup({})));
    EXPECT_EQ(second->copied, 0);
}

// Generations are ordered as the backup made them, not by the clock of the workstation that made
// them: one whose clock is behind never makes the newest generation look oldest, and pruning never
// removes the generation just made. What is no generation of the backup's own, a folder dated 2099
// included, is left alone and named.
TEST_F(BackupUntrustedTest, GenerationsAreKeptByTheirNumberWhateverTheClockSays) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 1));
    ASSERT_TRUE(run().failures.isEmpty());
    ASSERT_TRUE(QDir(backup({})).mkpath(QStringLiteral("Previous/2099-01-01 00.00")));
    ASSERT_TRUE(QDir(backup({})).mkpath(QStringLiteral("Previous/keep me")));
    writeBytes(backup(QStringLiteral("Previous/keep me/note")), "mine\r\n");
    const struct {
        QDate day;
        int quantity;
    } backups[] = {{{2026, 12, 12}, 2}, {{2020, 1, 1}, 3}, {{2019, 6, 30}, 4}};
    for (const auto& each : backups) {
        writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), each.quantity));
        const BackupReport report = run(FixedClock(each.day, {8, 0, 0}), {2});
        EXPECT_TRUE(report.failures.isEmpty());
        EXPECT_EQ(report.leftAlone,
                  (QStringList{backup(QStringLiteral("Previous/2099-01-01 00.00")),
                               backup(QStringLiteral("Previous/keep me"))}));
    }
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))),
              (QStringList{QStringLiteral("000002 2020-01-01 08.00"),
                           QStringLiteral("000003 2019-06-30 08.00"),
                           QStringLiteral("2099-01-01 00.00"), QStringLiteral("keep me")}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000003 2019-06-30 08.00/ABC"))),
              stockLine(QStringLiteral("ABC"), 3));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/keep me/note"))), QByteArray("mine\r\n"));
}

// Folders named as generations but not made by the backup (planted, or copied in by hand) are
// left alone and named, never counted among the kept: three empty ones numbered above the real
// generations cannot push the real older copies out.
TEST_F(BackupUntrustedTest, FoldersNamedAsGenerationsAreNeverCountedAmongTheKept) {
    for (int minute = 0; minute < 4; ++minute) {
        writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), minute));
        ASSERT_TRUE(run(FixedClock({2026, 12, 12}, {17, minute, 0}), {3}).failures.isEmpty());
    }
    QStringList planted;
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("Previous/90000000000000%1 2026-12-12 17.10").arg(i);
        ASSERT_TRUE(QDir(backup({})).mkpath(name));
        planted.append(backup(name));
    }
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 4));

    const BackupReport report = run(FixedClock({2026, 12, 12}, {17, 20, 0}), {3});
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 3);
    EXPECT_EQ(report.leftAlone, planted);
    // The oldest real generation went, as the newest of four; each other kept its copy.
    const struct {
        const char* generation;
        int quantity;
    } kept[] = {{"000002 2026-12-12 17.02", 1},
                {"000003 2026-12-12 17.03", 2},
                {"000004 2026-12-12 17.20", 3}};
    QStringList previous;
    for (const auto& each : kept) {
        const QString generation = QString::fromLatin1(each.generation);
        previous.append(generation);
        EXPECT_EQ(
            fileBytes(backup(QStringLiteral("Previous/") + generation + QStringLiteral("/ABC"))),
            stockLine(QStringLiteral("ABC"), each.quantity));
    }
    for (const QString& folder : planted) {
        previous.append(QFileInfo(folder).fileName());
        EXPECT_EQ(folderEntries(folder), QStringList());
    }
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))), previous);
}

// A folder numbered at the top of what the backup reads sets no number of the backup's own
// generations: they stay numbers it reads, and the oldest of them go on being removed.
TEST_F(BackupUntrustedTest, AFolderNumberedAtTheTopLeavesTheNumbersReadableAndPruningGoingOn) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 0));
    ASSERT_TRUE(run().failures.isEmpty());
    const QString planted = QStringLiteral("Previous/999999999999999 2026-12-12 17.10");
    ASSERT_TRUE(QDir(backup({})).mkpath(planted));
    for (int minute = 1; minute <= 4; ++minute) {
        writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), minute));
        const BackupReport report = run(FixedClock({2026, 12, 12}, {17, minute, 0}), {2});
        EXPECT_TRUE(report.failures.isEmpty());
        EXPECT_EQ(report.leftAlone, QStringList{backup(planted)}) << minute;
    }
    EXPECT_EQ(folderEntries(backup(QStringLiteral("Previous"))),
              (QStringList{QStringLiteral("000003 2026-12-12 17.03"),
                           QStringLiteral("000004 2026-12-12 17.04"),
                           QStringLiteral("999999999999999 2026-12-12 17.10")}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000004 2026-12-12 17.04/ABC"))),
              stockLine(QStringLiteral("ABC"), 3));
}

// Two backups within one minute each keep the copies they replace, in generations of their own.
TEST_F(BackupUntrustedTest, TwoBackupsWithinOneMinuteKeepEveryReplacedCopy) {
    for (int version = 1; version <= 3; ++version) {
        writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), version));
        ASSERT_TRUE(run().failures.isEmpty());
    }
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000001 2026-12-12 17.05/ABC"))),
              stockLine(QStringLiteral("ABC"), 1));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Previous/000002 2026-12-12 17.05/ABC"))),
              stockLine(QStringLiteral("ABC"), 2));
}

// A sparse file of 40 GB in the data folder is refused by its name and size, not read into
// memory; the note then still says when the last complete backup was. Files named as the backup
// names its own are left alone and named, and the others are backed up.
TEST_F(BackupUntrustedTest, AFileThatCannotBeCopiedLeavesTheNoteOnTheLastCompleteBackup) {
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 1));
    ASSERT_TRUE(run().failures.isEmpty());
    const QString huge = data(QStringLiteral("HUGE"));
    writeBytes(huge, {});
    ASSERT_TRUE(QFile::resize(huge, qint64(40) << 30));
    for (const char* own : {"Previous", "backup.txt", "History"})
        writeBytes(data(QString::fromLatin1(own)), "planted\r\n");
    writeBytes(data(QStringLiteral("ABC")), stockLine(QStringLiteral("ABC"), 2));

    const BackupReport report = run(FixedClock({2026, 12, 13}, {9, 0, 0}));
    ASSERT_EQ(report.failures.size(), 2);
    EXPECT_EQ(report.failures[0].message(),
              QStringLiteral("Cannot back up the history from \"%1\": it is not a folder")
                  .arg(data(QStringLiteral("History"))));
    EXPECT_EQ(
        report.failures[1].message(),
        QStringLiteral("Cannot read \"%1\": it holds 40.0 GB, more than a stock file can (4 MB)")
            .arg(huge));
    EXPECT_EQ(report.leftAlone,
              (QStringList{data(QStringLiteral("History")), data(QStringLiteral("Previous")),
                           data(QStringLiteral("backup.txt"))}));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC"))), stockLine(QStringLiteral("ABC"), 2));
    EXPECT_FALSE(QFile::exists(backup(QStringLiteral("HUGE"))));
    EXPECT_TRUE(QFileInfo(backup(QStringLiteral("Previous"))).isDir());
    EXPECT_EQ(
        fileBytes(backup(QStringLiteral("Backup.txt"))),
        QByteArray(
            "In the event of a corrupt data file\r\ncopy the file from here to the data folder.\r\n"
            "Last Backup Done On 12/12/2026 AT 17:05:09\r\n"
            "The Backup Of 13/12/2026 AT 09:00:00 Was Not Complete: 2 Files Kept Their Previous "
            "Copies.\r\n"
            "Older copies are in the folder Previous, one folder for each backup that replaced "
            "them.\r\n"));
}

}  // namespace
