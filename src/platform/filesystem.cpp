/*
 * Implements the whole-file operations with POSIX calls on the path encoded for the file system.
 * Every write goes through writeWorkFile, which fills and flushes a work file named after the
 * target, the host and the process id. replaceFile then renames that work file over the target,
 * while createFileIfMissing links it so that an existing file is kept. Each change ends with
 * flushFolderOf, so the name change itself reaches the disk. Failures carry the target path and
 * the errno of the failing call.
 */
#include "platform/filesystem.h"

#include "platform/textformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesystem {
namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

const QString kRead = QStringLiteral("read");
const QString kWrite = QStringLiteral("write");

// Writes all of `content` to a fresh work file and flushes it to the disk. On failure the work
// file is removed again; the failure names the file the user knows, not the work file.
FileStatus writeWorkFile(const QString& path, const QString& workPath, const QByteArray& content) {
    const QByteArray native = nativePath(workPath);
    ::unlink(native.constData());  // left by a dead process of the same host and pid
    // O_EXCL makes the open fail, rather than write into the file, when a file of that name has
    // appeared since the unlink.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileError::fromErrno(path, kWrite, errno);
    qsizetype done = 0;
    while (done < content.size()) {
        // write may take only part of the buffer. The loop goes on from where it stopped and
        // retries a call that a signal interrupted.
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved before close and unlink, because either of them may overwrite it.
            const int error = errno;
            ::close(fd);
            ::unlink(native.constData());
            return FileError::fromErrno(path, kWrite, error);
        }
        done += n;
    }
    // fsync runs before the rename or link, so the content is on the disk before the name points
    // to it. An error from close is treated as a write failure too.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(native.constData());
        return FileError::fromErrno(path, kWrite, error);
    }
    return std::nullopt;
}

// Once the new name is in place the change stands; a folder that cannot be flushed (some file
// systems do not support it) must not turn it into a reported failure.
void flushFolderOf(const QString& path) {
    const QByteArray folder = nativePath(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool exists(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0;
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host name and process id in the name keep workstations sharing the folder, and processes on
// one host, apart. For example, data.txt written by pid 42 on host pc1 becomes
// .~data.txt.pc1.42.tmp in the same folder.
QString workFileFor(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.~%1.%2.%3.tmp")
                                     .arg(info.fileName(), QSysInfo::machineHostName())
                                     .arg(::getpid());
}

FileResult<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    // A folder is refused up front with the system's "is a directory" reason.
    if (isFolder(path))
        return FileError::fromErrno(path, kRead, EISDIR);
    if (!file.open(QIODevice::ReadOnly))
        return FileError::other(path, kRead, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll does not report a failure by itself, so the device error is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        return FileError::other(path, kRead, file.errorString());
    return bytes;
}

FileResult<QStringList> readFieldsOfFile(const QString& path) {
    FileResult<QByteArray> bytes = readWholeFile(path);
    if (!bytes.ok())
        return bytes.error();
    return readFields(decodeFileText(bytes.value()));
}

FileStatus replaceFile(const QString& path, const QByteArray& content) {
    const QString work = workFileFor(path);
    if (FileStatus failed = writeWorkFile(path, work, content))
        return failed;
    // rename replaces the target in one step. If it fails, the work file is removed and the target
    // is left as it was.
    if (::rename(nativePath(work).constData(), nativePath(path).constData()) != 0) {
        const int error = errno;
        ::unlink(nativePath(work).constData());
        return FileError::fromErrno(path, kWrite, error);
    }
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus createFileIfMissing(const QString& path, const QByteArray& content) {
    const QString work = workFileFor(path);
    if (FileStatus failed = writeWorkFile(path, work, content))
        return failed;
    // link() never replaces an existing name, so a file another workstation made meanwhile stays.
    const int linked = ::link(nativePath(work).constData(), nativePath(path).constData());
    // errno is read at once, before unlink can change it. The work file's name is removed either
    // way, because after a successful link the content lives on under the target's name.
    const int error = errno;
    ::unlink(nativePath(work).constData());
    // EEXIST counts as success, and the file already there is kept.
    if (linked != 0 && error != EEXIST)
        return FileError::fromErrno(path, QStringLiteral("create"), error);
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus removeFile(const QString& path) {
    // A file that is already gone (ENOENT) is not a failure, so removing the same file twice is
    // harmless.
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
        return FileError::fromErrno(path, QStringLiteral("remove"), errno);
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus makeFolder(const QString& path) {
    // Unlike makeFolderPath, this treats an existing folder as an error.
    if (::mkdir(nativePath(path).constData(), 0777) != 0)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus makeFolderPath(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    if (isFolder(path))
        return std::nullopt;
    const QString parent = QFileInfo(path).absolutePath();
    // The recursion makes the parents first and stops at the root, where the parent of a path is
    // the path itself.
    if (parent != path)
        if (FileStatus failed = makeFolderPath(parent))
            return failed;
    // A folder that appears between the isFolder check and this call is accepted. Unlike
    // makeFolder, this does not flush the parent folder.
    if (::mkdir(nativePath(path).constData(), 0777) != 0 && errno != EEXIST)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    return std::nullopt;
}

}  // namespace filesystem
