#include "core/sys/filesystem.h"

#include "core/sys/filenames.h"
#include "core/sys/positionedio.h"
#include "core/sys/syscalls.h"

#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <cerrno>
#include <mutex>

// Files written whole through a work file, made where missing, and removed.
namespace filesystem {
namespace {

QByteArray nativePath(const QString& path) {
    return filenames::encode(path);
}

const QString kWrite = QStringLiteral("write");

mode_t fileMode(Access access) {
    return access == Access::Private ? 0600 : 0666;
}

// Writes all of `content` to a fresh work file, flushed to the disk. On failure the work file is
// removed again; the failure names the file the user knows, not the work file.
FileStatus writeWorkFile(const QString& path, const QString& workPath, const QByteArray& content,
                         Access access = Access::Shared) {
    const QByteArray native = nativePath(workPath);
    syscalls::unlink(native);  // left by a dead process of the same host and pid
    const int fd =
        syscalls::open(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, fileMode(access));
    if (fd < 0)
        return FileError::fromErrno(path, kWrite, errno);
    FileStatus failed = writeAllAt(fd, path, content, 0);
    if (!failed && syscalls::fsync(fd) != 0)
        failed = FileError::fromErrno(path, kWrite, errno);
    // Network file systems report write-back errors at close.
    if (syscalls::closeWritten(fd) != 0 && !failed)
        failed = FileError::fromErrno(path, kWrite, errno);
    if (failed)
        syscalls::unlink(native);
    return failed;
}

// Unique to this process on this machine: one machine's process ids say nothing of another's.
// Asked once, not for each of a backup's thousands of files; a forked child asks again, since it
// has a process id of its own.
const QString& workFileOwner() {
    static QString owner;
    static std::once_flag forgetInChildren;
    std::call_once(forgetInChildren,
                   [] { ::pthread_atfork(nullptr, nullptr, [] { owner.clear(); }); });
    if (owner.isEmpty())
        owner = QStringLiteral("%1.%2").arg(QSysInfo::machineHostName()).arg(::getpid());
    return owner;
}

// Renames the flushed work file over `path` and flushes the folder.
FileStatus putInPlace(const QString& work, const QString& path) {
    if (syscalls::rename(nativePath(work), nativePath(path)) != 0) {
        const int error = errno;
        // Over NFS a retransmitted rename can report a failure although it was done: decide by
        // looking, since reporting a done change as failed would have the user enter it twice.
        if (!exists(work) && exists(path)) {
            flushFolderOf(path);
            return std::nullopt;
        }
        syscalls::unlink(nativePath(work));
        return FileError::fromErrno(path, kWrite, error);
    }
    // Once the new name is in place the change stands; a folder that cannot be flushed (some
    // file systems do not support it) must not turn it into a reported failure.
    flushFolderOf(path);
    return std::nullopt;
}

}  // namespace

QString workFileFor(const QString& path, const QString& workFolder) {
    const QFileInfo info(path);
    const QString& owner = workFileOwner();
    if (!workFolder.isEmpty())
        return workFolder + QStringLiteral("%1.%2.tmp").arg(info.fileName(), owner);
    return info.absolutePath() + QStringLiteral("/.~%1.%2.tmp").arg(info.fileName(), owner);
}

FileStatus replaceFile(const QString& path, const QByteArray& content, Access access,
                       const QString& workFolder) {
    const QString work = workFileFor(path, workFolder);
    if (FileStatus failed = writeWorkFile(path, work, content, access))
        return failed;
    return putInPlace(work, path);
}

FileStatus createFileIfMissing(const QString& path, const QByteArray& content) {
    const QString work = workFileFor(path);
    if (FileStatus failed = writeWorkFile(path, work, content))
        return failed;
    // link() never replaces an existing name, so a file another workstation made meanwhile stays.
    const int linked = syscalls::link(nativePath(work), nativePath(path));
    const int error = errno;
    syscalls::unlink(nativePath(work));
    if (linked != 0 && error != EEXIST)
        return FileError::fromErrno(path, QStringLiteral("create"), error);
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus removeFile(const QString& path, RemovalFlush flush) {
    if (syscalls::unlink(nativePath(path)) != 0 && errno != ENOENT)
        return FileError::fromErrno(path, QStringLiteral("remove"), errno);
    if (flush == RemovalFlush::Now)
        flushFolderOf(path);
    return std::nullopt;
}

}  // namespace filesystem
