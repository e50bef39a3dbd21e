/*
 * Drives the main window's backup-and-exit button, with the dialogs it shows scripted in order,
 * each with the answer to give. A whenShown runs checks while the dialog before it is up. The
 * fixture writes three stock files and a one-record log into the data folder, fills two lists and
 * shows the window. A QSignalSpy on programEnded tells whether the program ended, and
 * dialogs.allPlayed confirms that every scripted dialog appeared.
 */
#include "core/backup/backup.h"
#include "core/text/textformat.h"
#include "gui/widgets/sortedlistbox.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kQuit = QStringLiteral("Are You Sure Want To Quit ORB");
// One log record: a title line, the line it concerns, the time and a line of dashes.
const QByteArray kRecord = "Addition To Stock\r\nX\r\nAt 10:00:00\r\n-----------\r\n";

class BackupAndExitTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A1, B2 and C3, with the log and the backup notice, make the five files that the
        // completion messages count.
        for (const char* code : {"A1", "B2", "C3"})
            writeBytes(dataFile(QString::fromLatin1(code)), "line\r\n");
        writeBytes(dataFile(QStringLiteral("eod")), kRecord);
        list("pickingList").setLines({QStringLiteral("A01         X 1")});
        list("stockLineList").setLines({QStringLiteral("line")});
        window.show();
    }
    QString backupFile(const char* name) {
        // The backup copy of a data file sits under the same name in the Backup folder.
        return dataFile(QStringLiteral("Backup/") + QString::fromLatin1(name));
    }
    QString label() { return child<QLabel>(window, "backupProgressLabel").text(); }
};

TEST_F(BackupAndExitTest, NoChangesNothing) {
    QSignalSpy ended(&window, &MainWindow::programEnded);
    // Answering No leaves both lists filled and makes no backup.
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::No);
    press("backupAndExitButton");
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(list("pickingList").count(), 1);
    EXPECT_EQ(list("stockLineList").count(), 1);
    EXPECT_FALSE(QFile::exists(backupFile("A1")));
}

TEST_F(BackupAndExitTest, ViewOnlyEndsWithoutBackupOrQuestion) {
    // In view-only mode the button ends the program and empties the lists, but makes no backup and
    // leaves the log as it was.
    window.state().setMode(WorkstationState::Mode::ViewOnly);
    QSignalSpy ended(&window, &MainWindow::programEnded);
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes);
    press("backupAndExitButton");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(list("pickingList").lines().isEmpty());
    EXPECT_TRUE(list("stockLineList").lines().isEmpty());
    EXPECT_FALSE(QFile::exists(backupFile("A1")));
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), kRecord);
}

TEST_F(BackupAndExitTest, BacksUpCountsOffersToEmptyTheLogAndEnds) {
    QSignalSpy ended(&window, &MainWindow::programEnded);
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .whenShown([this] { EXPECT_EQ(list("pickingList").count(), 1); })
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .whenShown([this] {
            EXPECT_TRUE(list("pickingList").lines().isEmpty());
            EXPECT_TRUE(list("stockLineList").lines().isEmpty());
        })
        .expectMessage(QStringLiteral("Backup Of 5 Files Complete!"),
                       QStringLiteral("AutoBackup Complete"))
        .whenShown([this] { EXPECT_EQ(label(), QStringLiteral("Backup Complete")); })
        .expectQuestion(
            QStringLiteral("End Of Day Report File Is Not Empty\r\nClear The File Now ?"),
            QStringLiteral("Info"), Dialogs::Answer::Yes)
        .whenShown([this] {
            // By the time the empty-log question is asked, the label is back to its resting text
            // and the backup already holds the log.
            EXPECT_EQ(label(), QStringLiteral("File Backup Progress"));
            EXPECT_EQ(fileBytes(backupFile("eod")), kRecord)
                << "the backup holds the log before it is emptied";
        });
    press("backupAndExitButton");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window.isVisible());
    // Answering Yes empties the log. The Backup folder holds the copies, the lock and manifest
    // files and the two text files, listed in sorted order.
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), QByteArray());
    EXPECT_EQ(
        folderEntries(dataFile(QStringLiteral("Backup"))),
        (QStringList{QStringLiteral(".backup-lock"), QStringLiteral(".manifest"),
                     QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("Backup.txt"),
                     QStringLiteral("C3"), QStringLiteral("WARNING.TXT"), QStringLiteral("eod")}));
    const QProgressBar& bar = child<QProgressBar>(window, "backupProgressBar");
    EXPECT_EQ(bar.value(), bar.maximum());
}

// Another workstation's record that came after the copy is in no backup: it stays in the log.
TEST_F(BackupAndExitTest, EmptiesOnlyTheRecordsTheBackupHolds) {
    const QByteArray later = "Issue From Stock\r\nY\r\nAt 10:05:00\r\n-----------\r\n";
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(QStringLiteral("Backup Of 5 Files Complete!"),
                       QStringLiteral("AutoBackup Complete"))
        .whenShown([&] { writeBytes(dataFile(QStringLiteral("eod")), kRecord + later); })
        .expectQuestion(
            QStringLiteral("End Of Day Report File Is Not Empty\r\nClear The File Now ?"),
            QStringLiteral("Info"), Dialogs::Answer::Yes);
    press("backupAndExitButton");
    EXPECT_EQ(fileBytes(backupFile("eod")), kRecord);
    // Only the backed-up record was removed from the log, so the log was not simply truncated.
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), later);
}

TEST_F(BackupAndExitTest, AnEmptyLogEndsWithoutTheQuestion) {
    // With an empty log the clearing question is never asked, and the program ends after the
    // completion message.
    writeBytes(dataFile(QStringLiteral("eod")), "");
    QSignalSpy ended(&window, &MainWindow::programEnded);
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(QStringLiteral("Backup Of 5 Files Complete!"),
                       QStringLiteral("AutoBackup Complete"));
    press("backupAndExitButton");
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(BackupAndExitTest, AFileThatCannotBeCopiedIsReportedAndTheProgramStays) {
    // A folder where the backup of "B2" must go: the copy cannot be put in place.
    ASSERT_TRUE(QDir().mkpath(backupFile("B2") + QStringLiteral("/inside")));
    QSignalSpy ended(&window, &MainWindow::programEnded);
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(
            QStringLiteral(
                "The Backup Is Not Complete, The Previous Copies Of These Files Are Kept:\r\n"
                "Cannot write \"%1\": Is a directory")
                .arg(backupFile("B2")),
            QStringLiteral("ORB AutoBackup"));
    press("backupAndExitButton");
    // A failed copy keeps the program open, leaves the log unemptied and shows no completion
    // message.
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), kRecord);
    EXPECT_EQ(label(), QStringLiteral("File Backup Progress"));
}

// A count of kept backups that is no count is said, with the file and line, before anything is
// copied; the program stays open for the site to mend it.
TEST_F(BackupAndExitTest, ABackupGenerationsValueThatIsNoCountIsRefusedBeforeTheBackup) {
    const QString defaults = home.install().path() + QStringLiteral("site-defaults");
    writeBytes(defaults, "ORB SITE SETTINGS\r\n814\r\nkvtq\r\nBackupGenerations=-1\r\n");
    QSignalSpy ended(&window, &MainWindow::programEnded);
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(
            QStringLiteral("The Backup Was Not Made:\r\nCannot use \"%1\": line 4, "
                           "\"BackupGenerations=-1\", does not give a whole number from 1 to 1000")
                .arg(defaults),
            QStringLiteral("ORB AutoBackup"));
    press("backupAndExitButton");
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(ended.count(), 0);
    // The value is checked before any copy, so A1 has no backup.
    EXPECT_FALSE(QFile::exists(backupFile("A1")));
    EXPECT_EQ(fileBytes(dataFile(QStringLiteral("eod"))), kRecord);
}

// A message naming more than fits a screen names the first twenty and how many more there are.
TEST_F(BackupAndExitTest, ALongListOfNamesShowsTheFirstTwentyAndHowManyMore) {
    ASSERT_TRUE(QDir().mkpath(dataFile(QStringLiteral("Backup/Previous"))));
    QStringList planted;
    for (int i = 1; i <= 231; ++i) {
        // Zero-padded to three digits so the names sort in number order, from 001 to 231.
        const QString name =
            QStringLiteral("Backup/Previous/planted %1").arg(i, 3, 10, QChar(u'0'));
        writeBytes(dataFile(name), "mine\r\n");
        planted.append(dataFile(name));
    }
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(
            QStringLiteral(
                "These Were Left Alone, Their Names Are No Data File Or Backup Of Ours:\r\n") +
                planted.first(20).join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n... And 211 More"),
            QStringLiteral("ORB AutoBackup"))
        .expectMessage(QStringLiteral("Backup Of 5 Files Complete!"),
                       QStringLiteral("AutoBackup Complete"))
        .expectQuestion(
            QStringLiteral("End Of Day Report File Is Not Empty\r\nClear The File Now ?"),
            QStringLiteral("Info"), Dialogs::Answer::No);
    press("backupAndExitButton");
    EXPECT_TRUE(dialogs.allPlayed());
}

// Yesterday's exit backed up a good file; today it was emptied by hand before the exit.
TEST_F(BackupAndExitTest, ADamagedFileIsNamedWithWhereItsGoodCopyIsKept) {
    const QByteArray good =
        "A1          B1          WIDGET                                    10      A01\r\n";
    writeBytes(dataFile(QStringLiteral("A1")), good);
    // A first backup at the fixed clock keeps the good A1. Emptying the file afterwards makes the
    // next backup see it as damaged.
    ASSERT_TRUE(backUpDataFolder(*window.state().dataFolder(), clock,
                                 {[](const QString&) {}, [](int, int) {}})
                    .failures.isEmpty());
    writeBytes(dataFile(QStringLiteral("A1")), "");
    dialogs.expectQuestion(kQuit, QStringLiteral("Info"), Dialogs::Answer::Yes)
        .expectMessage(QStringLiteral("ORB Will Now Backup All Stock Files"),
                       QStringLiteral("ORB AutoBackup"))
        .expectMessage(
            QStringLiteral(
                "These Files Looked Damaged. They Were Backed Up, And Their Last Good Copies "
                "Are Kept:\r\nA1: Backup/Previous/000001 %1/A1")
                .arg(QDateTime(clock.today(), clock.now())
                         .toString(QStringLiteral("yyyy-MM-dd hh.mm"))),
            QStringLiteral("ORB AutoBackup"))
        .expectMessage(QStringLiteral("Backup Of 5 Files Complete!"),
                       QStringLiteral("AutoBackup Complete"))
        .expectQuestion(
            QStringLiteral("End Of Day Report File Is Not Empty\r\nClear The File Now ?"),
            QStringLiteral("Info"), Dialogs::Answer::No);
    press("backupAndExitButton");
    EXPECT_TRUE(dialogs.allPlayed());
    // The emptied file is still copied, so the backup now holds the empty A1.
    EXPECT_EQ(fileBytes(backupFile("A1")), QByteArray());
}

}  // namespace
