/*
 * Answers what a path is, and lists and makes folders, by calling the system on each name's own
 * bytes as filenames encodes them, so names that are no valid UTF-8 still reach their files.
 * Listings go through one helper that skips dot-names and turns a broken-off listing into an
 * error. plainFileNames asks the system for an entry's kind only where the listing does not give
 * it. Failures come back as FileError values carrying errno, and a missing entry is reported as a
 * kind rather than an error.
 */
#include "core/sys/filesystem.h"

#include "core/sys/filenames.h"
#include "core/sys/syscalls.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <functional>

// What names stand for, folders, and their listings.
namespace filesystem {
namespace {

QByteArray nativePath(const QString& path) {
    return filenames::encode(path);
}

// Calls `visit` with each entry of the folder whose name is not hidden (".", "..", the folder's
// own hidden files), and the folder's descriptor to look at it by. A listing that breaks off
// midway (a share gone, a stale handle) is a failure, never a shorter list.
FileStatus forEachVisibleEntry(
    const QString& folder,
    const std::function<void(int folderFd, const char* name, unsigned char type)>& visit) {
    // O_DIRECTORY makes a path that is no folder fail here instead of at the read.
    const int fd = syscalls::open(nativePath(folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return FileError::fromErrno(folder, QStringLiteral("list"), errno);
    const int listed = syscalls::readFolder(fd, [&](const char* name, unsigned char type) {
        if (name[0] != '.')
            visit(fd, name, type);
    });
    // errno is taken before close, which may set it anew.
    const int error = errno;
    ::close(fd);
    if (listed != 0)
        return FileError::fromErrno(folder, QStringLiteral("list"), error);
    return std::nullopt;
}

}  // namespace

// lstat does not follow links, so a link whose target is gone still exists; isFolder's stat
// follows them.
bool exists(const QString& path) {
    struct stat st {};
    return syscalls::lstat(nativePath(path), &st) == 0;
}

bool isFolder(const QString& path) {
    struct stat st {};
    return syscalls::stat(nativePath(path), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult<EntryType> entryType(const QString& path) {
    struct stat st {};
    // A missing entry is a kind of answer, not a failure; any other failure carries errno.
    if (syscalls::lstat(nativePath(path), &st) != 0)
        return errno == ENOENT ? FileResult<EntryType>(EntryType::Missing)
                               : FileError::fromErrno(path, QStringLiteral("look at"), errno);
    if (S_ISREG(st.st_mode))
        return EntryType::PlainFile;
    if (S_ISDIR(st.st_mode))
        return EntryType::Folder;
    return S_ISLNK(st.st_mode) ? EntryType::Link : EntryType::Other;
}

// Syncs the folder holding `path` so a new entry in it survives a crash; a folder that cannot be
// opened is skipped silently.
void flushFolderOf(const QString& path) {
    const QByteArray folder = nativePath(QFileInfo(path).absolutePath());
    const int fd = syscalls::open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        syscalls::fsync(fd);
        ::close(fd);
    }
}

FileResult<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (syscalls::lstat(nativePath(path), &st) != 0)
        return FileError::fromErrno(path, QStringLiteral("read"), errno);
    if (!S_ISREG(st.st_mode))
        return notPlainFile(path, QStringLiteral("read"), st.st_mode);
    return stampOf(st);
}

Stamp stampOf(const struct stat& st) {
    // Whole nanoseconds: 2 s and 5 ns give 2000000005.
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp{qint64(st.st_size), ns(st.st_mtim), qint64(st.st_ino), ns(st.st_ctim)};
}

FileResult<QStringList> plainFileNames(const QString& folder) {
    QStringList names;
    const FileStatus failed =
        forEachVisibleEntry(folder, [&](int folderFd, const char* name, unsigned char type) {
            bool plain = type == DT_REG;
            // Where the listing gives no kind, the entry is looked at through the folder's
            // descriptor.
            if (type == DT_UNKNOWN) {
                struct stat st {};
                plain = syscalls::fstatat(folderFd, name, &st) == 0 && S_ISREG(st.st_mode);
            }
            if (plain)
                names.append(filenames::decode(name));
        });
    if (failed)
        return *failed;
    return names;
}

FileResult<QStringList> visibleNames(const QString& folder) {
    QStringList names;
    if (FileStatus failed = forEachVisibleEntry(folder, [&](int, const char* name, unsigned char) {
            names.append(filenames::decode(name));
        }))
        return *failed;
    return names;
}

FileStatus makeFolder(const QString& path) {
    if (syscalls::mkdir(nativePath(path)) != 0)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    flushFolderOf(path);
    return std::nullopt;
}

// True when a folder stands or was made, and false when it is missing and not to be made. A link
// or anything else is refused with `action` named.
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
    // At the root the parent is the path itself, which ends the recursion; each missing ancestor
    // is made first.
    if (parent != path)
        if (FileStatus failed = makeFolderPath(parent, access))
            return failed;
    // EEXIST is let pass, as when the folder appeared after the isFolder check; Private makes it
    // owner-only, otherwise 0777 as the umask allows.
    if (syscalls::mkdir(nativePath(path), access == Access::Private ? 0700 : 0777) != 0 &&
        errno != EEXIST)
        return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
    return std::nullopt;
}

}  // namespace filesystem
