/*
 * Tests the filesystem helpers against a temporary home folder: replacing a file whole, creating
 * one only when it is missing, removing files, making folders, reading whole files under a size
 * limit, and reading by name through an open folder. A FileStatus tests false when the call worked
 * and points to a FileError when it failed, so calls expected to work sit inside ASSERT_FALSE.
 * Each failure message names the file and ends with the system's text for the error.
 * syscalls::planFault makes a chosen system call fail, and an empty plan must follow so later
 * calls run normally.
 */
#include "core/sys/filesystem.h"
#include "core/sys/filelimits.h"
#include "core/sys/openfolder.h"
#include "core/sys/syscalls.h"

#include "support/tempinstall.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The second replace must overwrite, not append. Listing the folder afterwards shows that no work
// file was left beside STOCK.
TEST(ReplaceFile, WritesTheWholeContentAndLeavesNoWorkFile) {
    TempHome home;
    const QString file = home.path(QStringLiteral("STOCK"));
    ASSERT_FALSE(filesystem::replaceFile(file, "old\r\n"));
    ASSERT_FALSE(filesystem::replaceFile(file, "new line\r\n"));
    EXPECT_EQ(fileBytes(file), QByteArray("new line\r\n"));
    EXPECT_EQ(folderEntries(home.path()), QStringList{QStringLiteral("STOCK")});
}

TEST(ReplaceFile, InAMissingFolderNamesTheFileAndTheReason) {
    TempHome home;
    // The folder "gone" is never created, so the write cannot start; the error kind stays Other
    // and the reason is the system's text for ENOENT.
    const QString file = home.path(QStringLiteral("gone/orbpath"));
    const FileStatus failed = filesystem::replaceFile(file, "x\r\n");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::Other);
    EXPECT_EQ(failed->message(),
              QStringLiteral("Cannot write \"%1\": No such file or directory").arg(file));
}

// A network file system may report at the close that the written bytes never reached the server.
TEST(ReplaceFile, AWriteBackErrorReportedAtTheCloseLeavesTheOldFile) {
    TempHome home;
    const QString file = home.path(QStringLiteral("orbpath"));
    ASSERT_FALSE(filesystem::replaceFile(file, "old\r\n"));
    // A close is planned to fail with EIO, so the new bytes seem written until the very end of the
    // replace.
    syscalls::planFault({.failAt = 1, .error = EIO, .only = syscalls::Call::Close});
    const FileStatus failed = filesystem::replaceFile(file, "new\r\n");
    // The empty plan clears the fault before any assertion can return early, so a failing check
    // cannot leave later calls faulted.
    syscalls::planFault({});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(),
              QStringLiteral("Cannot write \"%1\": Input/output error").arg(file));
    // The old bytes remain and no work file is left, so a failure at the close leaves the old file
    // untouched rather than half-replaced.
    EXPECT_EQ(fileBytes(file), QByteArray("old\r\n"));
    EXPECT_EQ(folderEntries(home.path()), QStringList{QStringLiteral("orbpath")});
}

TEST(CreateFileIfMissing, KeepsAFileThatIsAlreadyThere) {
    TempHome home;
    const QString file = home.path(QStringLiteral("eod"));
    ASSERT_FALSE(filesystem::createFileIfMissing(file, "first\r\n"));
    // The second content is ignored because the file exists, and the call still reports no
    // failure.
    ASSERT_FALSE(filesystem::createFileIfMissing(file, "second\r\n"));
    EXPECT_EQ(fileBytes(file), QByteArray("first\r\n"));
    EXPECT_EQ(folderEntries(home.path()), QStringList{QStringLiteral("eod")});
}

TEST(RemoveFile, OfAFileAlreadyGoneIsNoFailure) {
    TempHome home;
    const QString file = home.path(QStringLiteral("data2"));
    writeBytes(file, "x");
    EXPECT_FALSE(filesystem::removeFile(file));
    EXPECT_FALSE(filesystem::exists(file));
    // Removing a name that is already gone reports no failure, so callers need not check for the
    // file first.
    EXPECT_FALSE(filesystem::removeFile(file));
}

TEST(MakeFolder, FailsWhenTheFolderExists) {
    TempHome home;
    const QString folder = home.path(QStringLiteral("Data"));
    EXPECT_FALSE(filesystem::makeFolder(folder));
    // Unlike removeFile, this is not forgiving: a second makeFolder on the same path fails with
    // the EEXIST text.
    const FileStatus failed = filesystem::makeFolder(folder);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(),
              QStringLiteral("Cannot create the folder \"%1\": File exists").arg(folder));
}

TEST(ReadWholeFile, OfAMissingFileNamesTheFileAndTheReason) {
    TempHome home;
    const QString file = home.path(QStringLiteral("data1"));
    // kSettingsFile is only the limit here; the file is missing, so the read fails on the open
    // before any size is looked at.
    const FileResult<QByteArray> read = filesystem::readWholeFile(file, filelimits::kSettingsFile);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(),
              QStringLiteral("Cannot read \"%1\": No such file or directory").arg(file));
}

// The system's own files report no size, as does a file that grows while it is read: the limit
// holds all the same, and nothing beyond it is read.
TEST(ReadWholeFile, ReadsNoMoreThanTheLimitOfAFileLargerThanItsSizeSaid) {
    // The file's reported size is no guide to its length. With a limit of 16 the read stops one
    // byte past it, so the message gives 17, the bytes read to know the limit was passed, not the
    // file's full length.
    const QString file = QStringLiteral("/proc/self/status");
    const FileResult<QByteArray> read =
        filesystem::readWholeFile(file, FileLimit{16, "a test file"});
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(),
              QStringLiteral(
                  "Cannot read \"%1\": it holds 17 bytes, more than a test file can (16 bytes)")
                  .arg(file));
}

// The size is looked at again once the limit is passed; a failure of that look is the failure,
// never a size of 0.
TEST(ReadWholeFile, AFailedLookAtTheSizeOfAFileBeyondItsLimitStaysAFailure) {
    const QString file = QStringLiteral("/proc/self/status");
    const FileLimit limit{16, "a test file"};
    // A first run with an empty plan only counts the calls a failing read makes. The last of them
    // is the second look at the size.
    syscalls::planFault({});
    ASSERT_FALSE(filesystem::readWholeFile(file, limit).ok());
    const long lookAtTheSize = syscalls::callsSincePlan();  // the last call of the read
    // The count from the first run can target the size look only if both reads make the same calls
    // in the same order.
    syscalls::planFault({lookAtTheSize, EIO, false});
    const FileResult<QByteArray> read = filesystem::readWholeFile(file, limit);
    syscalls::planFault({});
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(),
              QStringLiteral("Cannot read \"%1\": Input/output error").arg(file));
}

// A listing reads each file it listed without a look first: whatever was put at the name since is
// still told as a read of it by name tells it, a file beyond the limit by its own size, and a
// plain file, empty or not, read whole.
struct AtTheName {
    // Labels the failure output. With its blanks turned into dashes, it also becomes the name the
    // thing is made under.
    const char* what;
    // Creates the thing at the given path. An ASSERT inside it ends only this function, not the
    // test.
    void (*make)(const QString& path);
};

const AtTheName kAtTheName[] = {
    {"a pipe",
     [](const QString& path) {
         // 0666 is masked by the process umask. The pipe needs no reader to exist, and the read
         // later decides how an open of it ends.
         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
     }},
    {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
    {"a socket",
     [](const QString& path) {
         // Binding a Unix socket to a path creates a socket file there; closing the descriptor
         // afterwards leaves that file at the name.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         ASSERT_GE(fd, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray native = QFile::encodeName(path);
         // The address is zeroed, and the name must be shorter than sun_path so a terminating zero
         // remains after the copy.
         ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
         std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
     }},
    {"a 10 MiB file",
     [](const QString& path) { writeBytes(path, QByteArray(10 * 1024 * 1024, 'x')); }},
    {"an empty file", [](const QString& path) { writeBytes(path, QByteArray()); }},
    {"a stock file", [](const QString& path) { writeBytes(path, QByteArray(70000, 'y')); }},
};

TEST(ReadInto, ToldAsAReadByNameTellsIt) {
    TempHome home;
    const FileResult<OpenFolder> folder = OpenFolder::open(home.path());
    ASSERT_TRUE(folder.ok());
    // Uninitialised and reused for every entry, so only the first listed.value() bytes are
    // compared against the plain read.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const AtTheName& each : kAtTheName) {
        // For example, "a 10 MiB file" becomes the name "a-10-MiB-file".
        const QString name = QString::fromLatin1(each.what).replace(u' ', u'-');
        each.make(folder.value().pathOf(name));
        // Both reads go straight to the name with the same limit, so they must agree on success
        // and, on failure, on the exact message.
        const FileResult<QByteArray> read = folder.value().read(name, filelimits::kStockFile);
        const FileResult<qsizetype> listed =
            folder.value().readInto(name, filelimits::kStockFile, buffer);
        ASSERT_EQ(listed.ok(), read.ok()) << each.what;
        if (read.ok())
            EXPECT_EQ(buffer.left(listed.value()), read.value()) << each.what;
        else
            EXPECT_EQ(listed.error().message(), read.error().message()) << each.what;
    }
}

}  // namespace
