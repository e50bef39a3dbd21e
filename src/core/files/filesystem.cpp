#include "core/files/filesystem.h"

#include "core/files/filenames.h"
#include "core/files/syscalls.h"
#include "core/text/textformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <mutex>

namespace filesystem {
namespace {

QByteArray nativePath(const QString& path) {
    return filenames::encode(path);
}

const QString kRead = QStringLiteral("read");
const QString kWrite = QStringLiteral("write");

mode_t fileMode(Access access) {
    return access == Access::Private ? 0600 : 0666;
}

// What a name that is no plain file stands for, in the user's words.
QString notPlainFileReason(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a plain file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe (FIFO), not a plain file");
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link, which is not followed here");
    return QStringLiteral("it is a device or socket, not a plain file");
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
    if (::close(fd) != 0 && !failed)
        failed = FileError::fromErrno(path, kWrite, errno);
    if (failed)
        syscalls::unlink(native);
    return failed;
}

FileResult<QByteArray> readOnce(const QString& path, const FileLimit& limit, Links links) {
    const FileResult<OpenFile> file = openPlainFile(path, O_RDONLY, links);
    if (!file.ok())
        return file.error();
    return readAll(file.value(), path, limit);
}

// Calls `visit` with each entry of the folder whose name is not hidden (".", "..", the folder's
// own hidden files), and the folder's descriptor to look at it by. A listing that breaks off
// midway (a share gone, a stale handle) is a failure, never a shorter list.
FileStatus forEachVisibleEntry(
    const QString& folder,
    const std::function<void(int folderFd, const syscalls::FolderEntry& entry)>& visit) {
    const int fd = syscalls::open(nativePath(folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return FileError::fromErrno(folder, QStringLiteral("list"), errno);
    QList<syscalls::FolderEntry> entries;
    const int listed = syscalls::readFolder(fd, entries);
    const int error = errno;
    if (listed == 0)
        for (const syscalls::FolderEntry& entry : entries)
            if (!entry.name.startsWith('.'))
                visit(fd, entry);
    ::close(fd);
    if (listed != 0)
        return FileError::fromErrno(folder, QStringLiteral("list"), error);
    return std::nullopt;
}

}  // namespace

FileResult<QByteArray> readAll(const OpenFile& file, const QString& path, const FileLimit& limit) {
    if (file.size() > limit.bytes)
        return tooLarge(path, file.size(), limit);
    // One byte more than the file holds is asked for, so a single read both takes the whole file
    // and finds its end: a plain file reads short only at its end. A file that grew meanwhile
    // fills the room, and reading goes on, but never past one byte beyond the limit.
    QByteArray bytes(file.size() + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit.bytes) {
                // No failure to look may read as a size.
                struct stat st {};
                if (syscalls::fstat(file.fd(), &st) != 0)
                    return FileError::fromErrno(path, kRead, errno);
                return tooLarge(path, std::max<qint64>(st.st_size, have), limit);
            }
            bytes.resize(std::min<qint64>(bytes.size() * 2, limit.bytes + 1));
        }
        const ssize_t n = syscalls::pread(file.fd(), bytes.data() + have,
                                          size_t(bytes.size() - have), off_t(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, kRead, errno);
        have += n;
        if (n == 0 || have < bytes.size())
            break;
    }
    bytes.truncate(have);
    return bytes;
}

FileStatus writeAllAt(int fd, const QString& path, QByteArrayView bytes, qint64 offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = syscalls::pwrite(fd, bytes.constData() + done,
                                           size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, kWrite, errno);
        done += n;
    }
    return std::nullopt;
}

FileError tooLarge(const QString& path, qint64 size, const FileLimit& limit) {
    FileError error =
        FileError::other(path, kRead, QStringLiteral("it holds ") + beyondLimit(size, limit));
    error.errorNumber = EFBIG;
    return error;
}

// Such a failure carries the number the system gives for a link refused or a folder opened as a
// file; a pipe or device, for which it has none, carries EFTYPE's stand-in EINVAL.
FileError notPlainFile(const QString& path, const QString& action, unsigned int mode) {
    FileError error = FileError::other(path, action, notPlainFileReason(mode));
    error.errorNumber = S_ISLNK(mode) ? ELOOP : S_ISDIR(mode) ? EISDIR : EINVAL;
    return error;
}

bool exists(const QString& path) {
    struct stat st {};
    return syscalls::lstat(nativePath(path), &st) == 0;
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult<EntryType> entryType(const QString& path) {
    struct stat st {};
    if (syscalls::lstat(nativePath(path), &st) != 0)
        return errno == ENOENT ? FileResult<EntryType>(EntryType::Missing)
                               : FileError::fromErrno(path, QStringLiteral("look at"), errno);
    if (S_ISREG(st.st_mode))
        return EntryType::PlainFile;
    if (S_ISDIR(st.st_mode))
        return EntryType::Folder;
    return S_ISLNK(st.st_mode) ? EntryType::Link : EntryType::Other;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileResult<OpenFile> openPlainFile(const QString& path, int flags, Links links) {
    // A read that finds a pipe must not wait for a writer that never comes; O_NONBLOCK does
    // nothing to plain files.
    const int fd = syscalls::open(nativePath(path),
                                  flags | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0));
    const QString action = (flags & O_ACCMODE) == O_RDONLY ? kRead : kWrite;
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP && links == Links::Refuse)
            return notPlainFile(path, action, S_IFLNK);
        return FileError::fromErrno(path, action, error);
    }
    struct stat st {};
    const bool looked = syscalls::fstat(fd, &st) == 0;
    const int error = errno;
    if (looked && S_ISREG(st.st_mode))
        return OpenFile(fd, qint64(st.st_size));
    ::close(fd);
    return looked ? notPlainFile(path, action, st.st_mode)
                  : FileError::fromErrno(path, action, error);
}

bool isNotPlainFile(const FileError& error) {
    return error.errorNumber == ELOOP || error.errorNumber == EISDIR || error.errorNumber == EINVAL;
}

// Unique to this process on this machine: one machine's process ids say nothing of another's.
// Asked once, not for each of a backup's thousands of files; a forked child asks again, since it
// has a process id of its own.
static const QString& workFileOwner() {
    static QString owner;
    static std::once_flag forgetInChildren;
    std::call_once(forgetInChildren,
                   [] { ::pthread_atfork(nullptr, nullptr, [] { owner.clear(); }); });
    if (owner.isEmpty())
        owner = QStringLiteral("%1.%2").arg(QSysInfo::machineHostName()).arg(::getpid());
    return owner;
}

QString workFileFor(const QString& path, const QString& workFolder) {
    const QFileInfo info(path);
    const QString& owner = workFileOwner();
    if (!workFolder.isEmpty())
        return workFolder + QStringLiteral("%1.%2.tmp").arg(info.fileName(), owner);
    return info.absolutePath() + QStringLiteral("/.~%1.%2.tmp").arg(info.fileName(), owner);
}

void flushFolderOf(const QString& path) {
    const QByteArray folder = nativePath(QFileInfo(path).absolutePath());
    const int fd = syscalls::open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        syscalls::fsync(fd);
        ::close(fd);
    }
}

QString beyondLimit(qint64 size, const FileLimit& limit) {
    const QLocale c = QLocale::c();
    return QStringLiteral("%1, more than %2 can (%3)")
        .arg(c.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat),
             QString::fromLatin1(limit.what),
             c.formattedDataSize(limit.bytes, 0, QLocale::DataSizeTraditionalFormat));
}

bool isBeyondLimit(const FileError& error) {
    return error.errorNumber == EFBIG;
}

FileResult<QByteArray> readWholeFile(const QString& path, const FileLimit& limit, Links links) {
    // Files shipped inside the program (":/...") are only known to Qt.
    if (path.startsWith(QStringLiteral(":/"))) {
        QFile shipped(path);
        if (!shipped.open(QIODevice::ReadOnly))
            return FileError::other(path, kRead, shipped.errorString());
        if (shipped.size() > limit.bytes)
            return tooLarge(path, shipped.size(), limit);
        return shipped.readAll();
    }
    FileResult<QByteArray> read = readOnce(path, limit, links);
    // A file replaced on a network file system while it was being opened: the new one is there.
    if (!read.ok() && read.error().errorNumber == ESTALE)
        read = readOnce(path, limit, links);
    return read;
}

FileResult<QStringList> readFieldsOfFile(const QString& path, const FileLimit& limit, Links links) {
    FileResult<QByteArray> bytes = readWholeFile(path, limit, links);
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
}

// Renames the flushed work file over `path` and flushes the folder.
static FileStatus putInPlace(const QString& work, const QString& path) {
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

FileStatus replaceFile(const QString& path, const QByteArray& content, Access access,
                       const QString& workFolder) {
    const QString work = workFileFor(path, workFolder);
    if (FileStatus failed = writeWorkFile(path, work, content, access))
        return failed;
    return putInPlace(work, path);
}

FileResult<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (syscalls::lstat(nativePath(path), &st) != 0)
        return FileError::fromErrno(path, kRead, errno);
    if (!S_ISREG(st.st_mode))
        return notPlainFile(path, kRead, st.st_mode);
    return stampOf(st);
}

Stamp stampOf(const struct stat& st) {
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp{qint64(st.st_size), ns(st.st_mtim), qint64(st.st_ino), ns(st.st_ctim)};
}

FileResult<QStringList> plainFileNames(const QString& folder) {
    QStringList names;
    const FileStatus failed =
        forEachVisibleEntry(folder, [&](int folderFd, const syscalls::FolderEntry& entry) {
            bool plain = entry.type == DT_REG;
            if (entry.type == DT_UNKNOWN) {
                struct stat st {};
                plain = syscalls::fstatat(folderFd, entry.name, &st) == 0 && S_ISREG(st.st_mode);
            }
            if (plain)
                names.append(filenames::decode(entry.name));
        });
    if (failed)
        return *failed;
    return names;
}

FileResult<QStringList> visibleNames(const QString& folder) {
    QStringList names;
    if (FileStatus failed =
            forEachVisibleEntry(folder, [&](int, const syscalls::FolderEntry& entry) {
                names.append(filenames::decode(entry.name));
            }))
        return *failed;
    return names;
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

FileStatus removeFile(const QString& path) {
    if (syscalls::unlink(nativePath(path)) != 0 && errno != ENOENT)
        return FileError::fromErrno(path, QStringLiteral("remove"), errno);
    flushFolderOf(path);
    return std::nullopt;
}

FileStatus makeFolder(const QString& path) {
    if (syscalls::mkdir(nativePath(path)) != 0)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    flushFolderOf(path);
    return std::nullopt;
}

FileResult<bool> realFolderAt(const QString& path, MakeMissing make, const QString& action,
                              const QString& partOf) {
    const FileResult<EntryType> type = entryType(path);
    if (!type.ok())
        return type.error();
    switch (type.value()) {
        case EntryType::Folder:
            return true;
        case EntryType::Missing:
            if (make == MakeMissing::No)
                return false;
            if (FileStatus failed = makeFolder(path))
                return *failed;
            return true;
        case EntryType::Link:
            return FileError::other(
                path, action,
                QStringLiteral("it is a symbolic link, not a folder of %1; nothing "
                               "is read or written through it")
                    .arg(partOf));
        default:
            return FileError::other(path, action, QStringLiteral("it is not a folder"));
    }
}

FileStatus makeFolderPath(const QString& folder, Access access) {
    const QString path = QDir::cleanPath(folder);
    if (isFolder(path))
        return std::nullopt;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path)
        if (FileStatus failed = makeFolderPath(parent, access))
            return failed;
    if (syscalls::mkdir(nativePath(path), access == Access::Private ? 0700 : 0777) != 0 &&
        errno != EEXIST)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    return std::nullopt;
}

}  // namespace filesystem
