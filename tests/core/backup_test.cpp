/*
 * Tests backUpDataFolder on a data folder made in a temporary home. It checks that every data
 * file, the log and WARNING.TXT are copied beside a dated note, and that copies with no data file
 * are removed. It checks that a log locked by another writer keeps its old copy and is reported as
 * InUse. It also checks that runs killed in forked children leave each copy whole. The fixture
 * records every stage label and the last progress pair of each run.
 */
#include "backup/backup.h"

#include "app/datafoldersetup.h"
#include "platform/syscalls.h"
#include "platform/textformat.h"
#include "stock/datafolder.h"
#include "support/fixedclock.h"
#include "support/heldlock.h"
#include "support/tempinstall.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Every run sees this moment, so the note reads "12/12/2026 AT 17:05:09".
const FixedClock kClock({2026, 12, 12}, {17, 5, 9});

class BackupTest : public ::testing::Test {
protected:
    QString data(const QString& name) const { return folder.filePath(name); }
    QString backup(const QString& name) const { return folder.filePath(QStringLiteral("Backup/") + name); }

    // Stage labels accumulate in order, while progress is overwritten, so only the final (done,
    // total) pair survives for checking.
    BackupReport run() {
        return backUpDataFolder(folder, kClock,
                                {[this](const QString& label) { stages.append(label); },
                                 [this](int done, int total) { lastAdvance = {done, total}; }});
    }

    TempHome home;
    // Declared after home because it is built from home.path(); reordering the members would read
    // an unconstructed TempHome.
    DataFolder folder{createDataFolder(home.path()).value()};
    QStringList stages;
    std::pair<int, int> lastAdvance;
};

TEST_F(BackupTest, LeavesACopyOfEveryDataFileAndItsNoteAndNothingElse) {
    writeBytes(data(QStringLiteral("ABC123")), "new abc\r\n");
    writeBytes(data(QStringLiteral("XYZ")), "xyz\r\n");
    writeBytes(data(QStringLiteral("eod")), "Addition To Stock\r\nX\r\nAt 10:00:00\r\n-----------\r\n");
    writeBytes(backup(QStringLiteral("ABC123")), "old abc\r\n");
    // GONE has no data file, so the run must delete its copy; the folder listing below proves it.
    writeBytes(backup(QStringLiteral("GONE")), "a code no longer stocked\r\n");

    const BackupReport report = run();
    EXPECT_TRUE(report.failures.isEmpty());
    // Four copies are ABC123, XYZ, eod and WARNING.TXT; Backup.txt is written, not counted.
    EXPECT_EQ(report.copied, 4);
    EXPECT_EQ(folderEntries(folder.filePath(QStringLiteral("Backup"))),
              (QStringList{QStringLiteral("ABC123"), QStringLiteral("Backup.txt"), QStringLiteral("WARNING.TXT"),
                           QStringLiteral("XYZ"), QStringLiteral("eod")}));
    for (const char* name : {"ABC123", "XYZ", "eod", "WARNING.TXT"})
        EXPECT_EQ(fileBytes(backup(QString::fromLatin1(name))), fileBytes(data(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(fileBytes(backup(QStringLiteral("Backup.txt"))),
              QByteArray("In the event of a corrupt data file\r\ncopy the file from here to the data folder.\r\n"
                         "Last Backup Done On 12/12/2026 AT 17:05:09\r\n"));
    EXPECT_EQ(stages, (QStringList{QStringLiteral("Removing Old Data.."), QStringLiteral("Backup In Progress..."),
                                   QStringLiteral("Backup Complete")}));
    EXPECT_EQ(lastAdvance, std::make_pair(4, 4));
}

TEST_F(BackupTest, ALogHeldElsewhereKeepsItsPreviousCopyAndIsReported) {
    writeBytes(data(QStringLiteral("ABC123")), "new abc\r\n");
    writeBytes(backup(QStringLiteral("eod")), "yesterday's log\r\n");
    // A short wait makes the run give up on the held log quickly rather than stall the test.
    folder.setLockWait(50ms);
    HeldWriterLock otherWorkstation(folder.path());
    const BackupReport report = run();
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].kind, FileError::Kind::InUse);
    // Only eod fails, so the two other files are still copied.
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(fileBytes(backup(QStringLiteral("eod"))), QByteArray("yesterday's log\r\n"));
    EXPECT_EQ(fileBytes(backup(QStringLiteral("ABC123"))), QByteArray("new abc\r\n"));
}

// Killed at any moment, the backup folder holds each file whole: its old copy or its new one.
TEST_F(BackupTest, KilledMidwayLeavesEveryCopyWhole) {
    // 300 files of about 20 KB give a run enough operations for kills to land between copies.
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
    // With an empty plan nothing fails, and the counter tells how many operations a complete run
    // makes.
    const long operations = syscalls::callsSincePlan();
    ASSERT_GT(operations, 2 * kFiles);
    // The counting run replaced every copy with its new version.
    restoreOldCopies();
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        // Each round kills within its own fifteenth of the run: with 3000 operations, round 2
        // picks from 401 to 600.
        const long killAt = 1 + operations * round / kRounds + QRandomGenerator::global()->bounded(qint64(operations / kRounds));
        // Only the child dies, and the parent then inspects the disk it left.
        const pid_t child = ::fork();
        if (child == 0) {
            // This plan must end the child by a signal at operation killAt, which the WIFSIGNALED
            // check demands.
            syscalls::planFault({killAt, 0, true});
            run();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "not killed at operation " << killAt << " of " << operations;
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray copy = fileBytes(backup(QStringLiteral("P%1").arg(i)));
            EXPECT_TRUE(copy == version(i, "old") || copy == version(i, "new"))
                << "P" << i << " killed at operation " << killAt;
        }
        const QByteArray note = fileBytes(backup(QStringLiteral("Backup.txt")));
        // The note is either untouched or already this run's complete one.
        EXPECT_TRUE(note == oldNote || note.endsWith("AT 17:05:09\r\n"));
        restoreOldCopies();  // the next round starts from the old copies again
    }
    // A finished run afterwards clears what the killed ones left.
    EXPECT_TRUE(run().failures.isEmpty());
    // Names starting with a dot are work files a killed run can leave.
    for (const QString& name : folderEntries(folder.filePath(QStringLiteral("Backup"))))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

}  // namespace
