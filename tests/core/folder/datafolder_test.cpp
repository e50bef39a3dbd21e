/*
 * Tests how a DataFolder finds stock files whatever their letter case, lists them, and commits a
 * change to a stock file together with its record appended to "eod". Each test gets a fresh
 * temporary home holding a data folder made by createDataFolder, and the add helper drives
 * commitStockChange with a callback that appends one line and builds a four-line record. Further
 * tests cover a refused change, a change that empties the file, a bad name and a lock held by
 * another writer. Others cover a later writer completing the record a dead writer left in
 * ".intent", then emptying that record and clearing the work folder.
 */
#include "core/folder/datafolder.h"
#include "core/sys/syscalls.h"

#include "core/folder/datafoldersetup.h"
#include "core/folder/redorecord.h"
#include "core/text/textformat.h"
#include "support/heldlock.h"
#include "support/tempinstall.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class DataFolderTest : public ::testing::Test {
protected:
    // Resolves a plain name inside the data folder, so the tests can read and write stock files by
    // name alone.
    QString file(const QString& name) const { return folder.filePath(name); }

    // Adds `line` to the stock file of `code` with its record, as adding stock does.
    FileResult<DataFolder::Outcome> add(const QString& code, const QString& line) {
        // The callback gets the stock file's current bytes and returns the new content plus the
        // record; an empty optional refuses the change instead. For an absent ABC1, adding "abc1
        // line one" yields content "abc1 line one\r\n".
        return folder.commitStockChange(code, [&](const QByteArray& current) {
            return std::optional(DataFolder::StockChange{
                current + crlfLines({line}),
                crlfLines({QStringLiteral("Addition To Stock"), line, QStringLiteral("At 10:00:00"),
                           QStringLiteral("-----------")})});
        });
    }

    // Declared before folder because members initialise in declaration order and folder's
    // initialiser calls home.path().
    TempHome home;
    // value() assumes creation succeeded; every test starts from the fixed contents Backup,
    // WARNING.TXT and an empty eod.
    DataFolder folder{createDataFolder(home.path()).value()};
};

// A name in neither the typed nor the upper-case form is found from the index, rebuilt beside
// the lookups after the folder changed: never by a listing on the typing path.
TEST_F(DataFolderTest, FindsAStockFileWhateverTheLetterCase) {
    writeBytes(file(QStringLiteral("ABC123")), "x\r\n");
    writeBytes(file(QStringLiteral("MixedCase")), "x\r\n");
    // The rebuild runs uncounted on its own thread; a listing counted here was the typist's.
    syscalls::planFault({.only = syscalls::Call::ReadFolder});
    EXPECT_EQ(folder.findStock(QStringLiteral("ABC123")), QStringList{QStringLiteral("ABC123")});
    // Trailing spaces are dropped and the lower-case form still reaches the upper-case file, all
    // without the index.
    EXPECT_EQ(folder.findStock(QStringLiteral("abc123  ")), QStringList{QStringLiteral("ABC123")});
    // Found only once the rebuild is through, which may already be the case on a fast machine.
    const QStringList beforeRebuild = folder.findStock(QStringLiteral("mixedcase"));
    // Either result is accepted, because the background rebuild may or may not have finished by
    // now.
    EXPECT_TRUE(beforeRebuild.isEmpty() ||
                beforeRebuild == QStringList{QStringLiteral("MixedCase")});
    EXPECT_EQ(syscalls::aimedCallsSincePlan(), 0);
    // Clears the plan before waiting, so the rebuild's own listing is not held to the zero count.
    syscalls::planFault({});
    folder.waitForIndex();
    EXPECT_EQ(folder.findStock(QStringLiteral("mixedcase")),
              QStringList{QStringLiteral("MixedCase")});
    // A prefix of a file name is no match.
    EXPECT_EQ(folder.findStock(QStringLiteral("ABC12")), QStringList());
    // A file made after the folder was indexed is found after the next rebuild.
    writeBytes(file(QStringLiteral("LaterOne")), "x\r\n");
    // Not found until the next rebuild has indexed the new file.
    EXPECT_EQ(folder.findStock(QStringLiteral("LATERONE")), QStringList());
    folder.waitForIndex();
    EXPECT_EQ(folder.findStock(QStringLiteral("LATERONE")),
              QStringList{QStringLiteral("LaterOne")});
    // A removed file stops being found at once, with no wait for a rebuild.
    QFile::remove(file(QStringLiteral("MixedCase")));
    EXPECT_EQ(folder.findStock(QStringLiteral("mixedcase")), QStringList());
}

// Names the folder keeps for itself or that the platform reserves, a hidden lock and a path
// leaving the folder are never reported, even where a file by that name exists.
TEST_F(DataFolderTest, FindsNoStockFileForTheFoldersOwnNames) {
    for (const char* name : {"data1", "NUL", "BACKUP.TXT", "COM1.ABC", "HISTORY"})
        writeBytes(file(QString::fromLatin1(name)), "x\r\n");
    for (const char* code : {"eod", "EOD", "data1", "DATA1", "WARNING.TXT", "Backup", "History",
                             "nul", "backup.txt", "com1.abc", ".lock", "../Data/eod"})
        EXPECT_EQ(folder.findStock(QString::fromLatin1(code)), QStringList()) << code;
}

TEST_F(DataFolderTest, ListsPlainVisibleFilesLessTheFoldersOwn) {
    for (const char* name : {"ABC", "temp", "EOD", "alldat", "data1", ".intent", ".~ABC.h.1.tmp"})
        writeBytes(file(QString::fromLatin1(name)), "x\r\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Folder")));
    QStringList names = folder.listStockFiles().value();
    names.sort();
    // Hidden dot files, the subfolder, "alldat", "data1" and the setup's own files are left out,
    // while "EOD" is kept although the lower-case "eod" is not.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("ABC"), QStringLiteral("EOD"), QStringLiteral("temp")}));
}

// Codes differing only in letter case land in the one upper-case file "ABC1", and eod gains one
// record per commit in commit order.
TEST_F(DataFolderTest, CommitsTheStockChangeAndItsRecordTogether) {
    ASSERT_EQ(add(QStringLiteral("abc1"), QStringLiteral("abc1 line one")).value(),
              DataFolder::Outcome::Committed);
    ASSERT_EQ(add(QStringLiteral("ABC1"), QStringLiteral("ABC1 line two")).value(),
              DataFolder::Outcome::Committed);
    EXPECT_EQ(fileBytes(file(QStringLiteral("ABC1"))),
              QByteArray("abc1 line one\r\nABC1 line two\r\n"));
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))),
              QByteArray("Addition To Stock\r\nabc1 line one\r\nAt 10:00:00\r\n-----------\r\n"
                         "Addition To Stock\r\nABC1 line two\r\nAt 10:00:00\r\n-----------\r\n"));
    // After a commit the folder also holds the lock file, the ".intent" record and the work
    // folder.
    EXPECT_EQ(
        folderEntries(folder.path()),
        (QStringList{QStringLiteral(".intent"), QStringLiteral(".lock"), QStringLiteral(".work"),
                     QStringLiteral("ABC1"), QStringLiteral("Backup"),
                     QStringLiteral("WARNING.TXT"), QStringLiteral("eod")}));
    EXPECT_EQ(fileBytes(file(QStringLiteral(".intent"))), QByteArray())
        << "the applied record is emptied";
    EXPECT_EQ(folderEntries(folder.workFolder()), QStringList());
}

TEST_F(DataFolderTest, AChangeLeavingNoLinesRemovesTheFile) {
    writeBytes(file(QStringLiteral("GONE")), "only line\r\n");
    // Empty new content removes the stock file, yet the returned record is still appended to eod.
    const auto outcome = folder.commitStockChange(QStringLiteral("gone"), [](const QByteArray&) {
        return std::optional(DataFolder::StockChange{QByteArray(), QByteArray("R\r\n")});
    });
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("GONE"))));
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))), QByteArray("R\r\n"));
}

TEST_F(DataFolderTest, ARefusedChangeWritesNothing) {
    writeBytes(file(QStringLiteral("KEEP")), "line\r\n");
    // With no change returned, neither the stock file nor eod is written, and the outcome is
    // Refused rather than an error.
    const auto outcome = folder.commitStockChange(QStringLiteral("KEEP"), [](const QByteArray&) {
        return std::optional<DataFolder::StockChange>();
    });
    EXPECT_EQ(outcome.value(), DataFolder::Outcome::Refused);
    EXPECT_EQ(fileBytes(file(QStringLiteral("KEEP"))), QByteArray("line\r\n"));
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))), QByteArray());
}

// A name reaching outside the folder fails as BadName before any lock, record or work folder is
// made: neither home nor the data folder gains an entry.
TEST_F(DataFolderTest, ABadNameTouchesNothing) {
    const QStringList before = folderEntries(home.path());
    const auto outcome = add(QStringLiteral("../OUT"), QStringLiteral("x"));
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().kind, FileError::Kind::BadName);
    EXPECT_EQ(folderEntries(home.path()), before);
    EXPECT_EQ(folderEntries(folder.path()),
              (QStringList{QStringLiteral("Backup"), QStringLiteral("WARNING.TXT"),
                           QStringLiteral("eod")}));
}

TEST_F(DataFolderTest, ALockHeldElsewhereIsReportedInUseAfterTheWait) {
    // A short wait keeps the test quick; the lock is taken as given up on after 50 ms.
    folder.setLockWait(50ms);
    {
        HeldWriterLock other(folder.path());
        const auto outcome = add(QStringLiteral("ABC"), QStringLiteral("x"));
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().kind, FileError::Kind::InUse);
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("ABC"))));
        // Reading the log also fails while the other writer holds the lock.
        EXPECT_FALSE(folder.readLog().ok());
    }
    // Once the other lock is released the same add succeeds.
    EXPECT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("x")).ok());
}

// A record in the form before records carried their checksum, left by a writer that died: such
// records were only ever renamed into place whole, and are completed as they were committed.
TEST_F(DataFolderTest, ARecordOfTheFormWithoutAChecksumIsStillCompleted) {
    writeBytes(file(QStringLiteral("eod")), "Old record\r\n");
    writeBytes(
        file(QStringLiteral(".intent")),
        "RADU2-REDO 1\nNAME 4\nDEAD\nACTION 7\nreplace\nSTOCK 10\nnew line\r\n\nLOGAT 2\n12\n"
        "RECORD 13\nDead record\r\n\nEND\n");
    ASSERT_TRUE(add(QStringLiteral("OTHER"), QStringLiteral("other line")).ok());
    EXPECT_EQ(fileBytes(file(QStringLiteral("DEAD"))), QByteArray("new line\r\n"));
    EXPECT_TRUE(fileBytes(file(QStringLiteral("eod")))
                    .startsWith("Old record\r\nDead record\r\nAddition To Stock"));
    EXPECT_EQ(fileBytes(file(QStringLiteral(".intent"))), QByteArray());
}

TEST_F(DataFolderTest, TheNextWriterCompletesWhatADeadOneCommittedAndClearsItsWorkFiles) {
    writeBytes(file(QStringLiteral("eod")), "Old record\r\n");
    writeBytes(file(QStringLiteral("DEAD")), "old line\r\n");
    // Died after the commit point, with the log record half written.
    const RedoRecord redo{QStringLiteral("DEAD"), false, "old line\r\nnew line\r\n", 12,
                          "Dead record\r\n"};
    writeBytes(file(QStringLiteral(".intent")), redo.serialize());
    writeBytes(file(QStringLiteral("eod")), "Old record\r\nDead re");
    ASSERT_TRUE(QDir().mkpath(folder.workFolder()));
    // A half-written temporary file of the dead writer, which the recovering commit must remove
    // from the work folder.
    writeBytes(folder.workFolder() + QStringLiteral("DEAD.host.99.tmp"), "old line\r\nnew");

    ASSERT_TRUE(add(QStringLiteral("OTHER"), QStringLiteral("other line")).ok());
    EXPECT_EQ(fileBytes(file(QStringLiteral("DEAD"))), QByteArray("old line\r\nnew line\r\n"));
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))),
              QByteArray("Old record\r\nDead record\r\n"
                         "Addition To Stock\r\nother line\r\nAt 10:00:00\r\n-----------\r\n"));
    // The record file is kept but emptied, not deleted.
    EXPECT_TRUE(QFile::exists(file(QStringLiteral(".intent"))));
    EXPECT_EQ(fileBytes(file(QStringLiteral(".intent"))), QByteArray())
        << "the applied record is emptied";
    EXPECT_EQ(folderEntries(folder.workFolder()), QStringList());
}

TEST(RedoRecordTest, ReadsBackWhatItWroteAndNothingThatIsNotWhole) {
    const RedoRecord redo{QStringLiteral("A B"), true, "x\r\n", 42, "rec\r\n"};
    const QByteArray bytes = redo.serialize();
    const std::optional<RedoRecord> back = RedoRecord::parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stockFileName, QStringLiteral("A B"));
    EXPECT_TRUE(back->removeStockFile);
    EXPECT_EQ(back->stockContent, QByteArray("x\r\n"));
    EXPECT_EQ(back->logOffset, 42);
    EXPECT_EQ(back->logRecord, QByteArray("rec\r\n"));
    // Every proper prefix, the empty one included, must fail to parse, so a record cut short by a
    // crash is never applied.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(RedoRecord::parse(bytes.left(cut))) << cut;
}

}  // namespace
