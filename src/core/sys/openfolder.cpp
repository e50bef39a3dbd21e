/*
 * Gives file and folder operations relative to one open folder descriptor, so every name is looked
 * up inside the folder that was opened, even if its path is later changed or replaced. Names
 * inside it are opened with O_NOFOLLOW, so a link or anything but a plain file is refused with
 * what it is. Writes never edit a file in place: replace writes a work file, flushes it, renames
 * it over the name and then flushes the folder. Copies use copyFileRange and fall back to pieces
 * through memory, and link falls back to such a copy where hard links are refused. Every failure
 * is a FileError naming the file by pathOf.
 */
#include "core/sys/openfolder.h"

#include "core/sys/filenames.h"
#include "core/sys/positionedio.h"
#include "core/sys/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QByteArray native(const QString& name) {
    return filenames::encode(name);
}

const QString kRead = QStringLiteral("read");
const QString kWrite = QStringLiteral("write");

// Pieces of this size keep a copy or comparison of any file in a small, fixed amount of memory.
constexpr qsizetype kPiece = 1 << 20;

// A link gets ELOOP and anything else ENOTDIR, so removeTree can tell a planted link or file apart
// and remove only that name, never what it points to.
FileError notAFolder(const QString& path, const QString& action, bool isLink) {
    FileError error = FileError::other(
        path, action,
        isLink ? QStringLiteral("it is a symbolic link, not a folder; nothing is read, written "
                                "or removed through it")
               : QStringLiteral("it is not a folder"));
    error.errorNumber = isLink ? ELOOP : ENOTDIR;
    return error;
}

// Copies what is left of `from` from `offset` on into `to` at the same offset, through the
// program's memory, a piece at a time.
FileStatus copyThroughMemory(int from, int to, qint64 offset, const QString& fromPath,
                             const QString& toPath) {
    // One buffer is reused for every piece, so memory stays at kPiece however large the file is.
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const FileResult<qsizetype> n =
            filesystem::readPiece(from, fromPath, piece.data(), kPiece, offset);
        if (!n.ok())
            return n.error();
        // readPiece finishes short reads itself, so zero bytes means the end of the source has
        // been reached.
        if (n.value() == 0)
            return std::nullopt;
        // Each piece is written at the offset it was read from, so a copy resumed after a partial
        // copyFileRange lines up with the bytes already copied.
        if (FileStatus failed = filesystem::writeAllAt(to, toPath, piece.first(n.value()), offset))
            return failed;
        offset += n.value();
    }
}

}  // namespace

FileResult<OpenFolder> OpenFolder::open(const QString& path) {
    // The stored path always ends with a slash, and O_DIRECTORY fails the open on anything but a
    // folder. Unlike folder(), this open follows links in the path.
    const QString withSlash = path.endsWith(u'/') ? path : path + u'/';
    const int fd = syscalls::open(native(withSlash), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return FileError::fromErrno(withSlash, QStringLiteral("open the folder"), errno);
    return OpenFolder(fd, withSlash);
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
    // Self-assignment is skipped; otherwise the folder would close its own descriptor and then
    // take it back already closed.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileResult<OpenFolder> OpenFolder::folder(const QString& name, filesystem::MakeMissing make,
                                          const QString& action) const {
    const QString path = pathOf(name);
    // The loop runs at most twice. On attempt 0 a missing folder is created, and attempt 1 opens
    // it. If attempt 1 finds it gone again, that ENOENT is returned rather than retried.
    for (int attempt = 0;; ++attempt) {
        const int fd = syscalls::openat(fd_, native(name), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd >= 0)
            return OpenFolder(fd, path + u'/');
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR) {
            // O_NOFOLLOW reports a link as ELOOP on Linux, and a plain file is ENOTDIR; a link
            // to a folder may also read as ENOTDIR on some systems, so look at what stands there.
            struct stat st {};
            const bool isLink =
                syscalls::fstatat(fd_, native(name), &st) == 0 && S_ISLNK(st.st_mode);
            return notAFolder(path, action, isLink || error == ELOOP);
        }
        // Creation is tried only for ENOENT, only when MakeMissing::Yes is given, and only on the
        // first attempt.
        if (error != ENOENT || make == filesystem::MakeMissing::No || attempt > 0)
            return FileError::fromErrno(path, action, error);
        // Made by another workstation meanwhile is as good as made here.
        if (syscalls::mkdirat(fd_, native(name)) != 0 && errno != EEXIST)
            return FileError::fromErrno(path, QStringLiteral("create the folder"), errno);
        // The new folder's entry is flushed so it survives a crash before anything is written into
        // it.
        if (FileStatus failed = flush())
            return *failed;
    }
}

FileResult<bool> OpenFolder::missing(const QString& name) const {
    struct stat st {};
    if (syscalls::fstatat(fd_, native(name), &st) == 0)
        return false;
    // Only ENOENT counts as missing; any other failure to look is an error, never a guess either
    // way.
    if (errno == ENOENT)
        return true;
    return FileError::fromErrno(pathOf(name), QStringLiteral("look at"), errno);
}

FileStatus OpenFolder::makeFolder(const QString& name) const {
    if (syscalls::mkdirat(fd_, native(name)) != 0)
        return FileError::fromErrno(pathOf(name), QStringLiteral("create the folder"), errno);
    return std::nullopt;
}

// Each entry with what it is: as the listing says, or looked at where the file system does not
// say; one gone since the listing is left out.
FileStatus OpenFolder::eachEntry(
    const std::function<void(const char* name, Entry::Type type)>& each) const {
    const int listed = syscalls::readFolder(fd_, [&](const char* name, unsigned char type) {
        // Some file systems leave the type out of the listing. Anything that is not a plain file
        // or a folder maps to DT_LNK and so ends as Other.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            // A name that cannot be looked at is taken as removed since the listing and is
            // skipped.
            if (syscalls::fstatat(fd_, name, &st) != 0)
                return;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        }
        each(name, type == DT_REG   ? Entry::Type::PlainFile
                   : type == DT_DIR ? Entry::Type::Folder
                                    : Entry::Type::Other);
    });
    // A nonzero result from readFolder means the listing itself failed, and errno says why.
    if (listed != 0)
        return FileError::fromErrno(path_, QStringLiteral("list"), errno);
    return std::nullopt;
}

// Names are decoded here. eachEntry hands over the raw bytes so visiblePlainFiles can test the
// leading dot before decoding.
FileStatus OpenFolder::forEachEntry(const std::function<void(const Entry& entry)>& each) const {
    return eachEntry([&](const char* name, Entry::Type type) {
        each(Entry{filenames::decode(name), type});
    });
}

FileResult<QList<OpenFolder::Entry>> OpenFolder::entries() const {
    QList<Entry> entries;
    if (FileStatus failed = forEachEntry([&](const Entry& entry) { entries.append(entry); }))
        return *failed;
    return entries;
}

FileResult<QStringList> OpenFolder::visiblePlainFiles() const {
    QStringList names;
    if (FileStatus failed = eachEntry([&](const char* name, Entry::Type type) {
            // A leading dot marks a hidden name, such as a work file, which is left out.
            if (type == Entry::Type::PlainFile && name[0] != '.')
                names.append(filenames::decode(name));
        }))
        return *failed;
    return names;
}

FileResult<filesystem::Stamp> OpenFolder::stampOf(const QString& name) const {
    struct stat st {};
    if (syscalls::fstatat(fd_, native(name), &st) != 0)
        return FileError::fromErrno(pathOf(name), kRead, errno);
    // A folder, link, pipe or device gets no stamp; it is refused with what it is.
    if (!S_ISREG(st.st_mode))
        return filesystem::notPlainFile(pathOf(name), kRead, st.st_mode);
    return filesystem::stampOf(st);
}

FileResult<filesystem::OpenFile> OpenFolder::openFile(const QString& name, int flags,
                                                      mode_t mode) const {
    const QString path = pathOf(name);
    const QString action = (flags & O_ACCMODE) == O_RDONLY ? kRead : kWrite;
    // O_NONBLOCK keeps an open of a pipe from waiting for a writer. O_NOFOLLOW makes a link fail
    // with ELOOP, which is reported as not a plain file. `mode` matters only with O_CREAT.
    const int fd = syscalls::openat(fd_, native(name), flags | O_NONBLOCK | O_NOFOLLOW, mode);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return filesystem::notPlainFile(path, action, S_IFLNK);
        return FileError::fromErrno(path, action, error);
    }
    struct stat st {};
    const bool looked = syscalls::fstat(fd, &st) == 0;
    // errno is saved before close can change it, so a failed fstat reports its own reason.
    const int error = errno;
    if (looked && S_ISREG(st.st_mode))
        return filesystem::OpenFile(fd, filesystem::stampOf(st));
    ::close(fd);
    return looked ? filesystem::notPlainFile(path, action, st.st_mode)
                  : FileError::fromErrno(path, action, error);
}

FileResult<QByteArray> OpenFolder::read(const QString& name, const FileLimit& limit) const {
    const FileResult<filesystem::OpenFile> file = openFile(name, O_RDONLY);
    if (!file.ok())
        return file.error();
    return filesystem::readAll(file.value(), pathOf(name), limit);
}

FileResult<qsizetype> OpenFolder::readInto(const QString& name, const FileLimit& limit,
                                           QByteArray& buffer) const {
    // The file is opened without openFile's plain-file check. Its type is looked at only after the
    // read, and only when the read failed or gave nothing.
    const int fd = syscalls::openat(fd_, native(name), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        return error == ELOOP ? filesystem::notPlainFile(pathOf(name), kRead, S_IFLNK)
                              : FileError::fromErrno(pathOf(name), kRead, error);
    }
    FileResult<qsizetype> read = filesystem::readFromStart(fd, pathOf(name), limit, buffer);
    // Whatever went other than a plain file read whole is looked at, to say what stands there:
    // something swapped in for the file since the listing (a pipe, a folder, a device, which may
    // read as nothing or without end).
    if (!read.ok() || read.value() == 0) {
        struct stat st {};
        if (syscalls::fstat(fd, &st) != 0)
            read = FileError::fromErrno(pathOf(name), kRead, errno);
        else if (!S_ISREG(st.st_mode))
            read = filesystem::notPlainFile(pathOf(name), kRead, st.st_mode);
    }
    ::close(fd);
    return read;
}

FileStatus OpenFolder::create(const QString& name, const QByteArray& content) const {
    // O_EXCL fails on a name that already stands, so an existing file is never overwritten here.
    const FileResult<filesystem::OpenFile> file = openFile(name, O_WRONLY | O_CREAT | O_EXCL);
    if (!file.ok())
        return file.error();
    return filesystem::writeAllAt(file.value().fd(), pathOf(name), content, 0);
}

FileStatus OpenFolder::createCopy(const QString& name, const filesystem::OpenFile& from,
                                  std::optional<qint64> length) const {
    const QString fromPath = QStringLiteral("the file copied to ") + pathOf(name);
    const FileResult<filesystem::OpenFile> to = openFile(name, O_WRONLY | O_CREAT | O_EXCL);
    if (!to.ok())
        return to.error();
    // The loop moves neither offset itself. copyFileRange advances them, and the memory fallback
    // starts from fromOffset as the kernel left it.
    off_t fromOffset = 0, toOffset = 0;
    for (;;) {
        // With a length of 3 MiB, three 1 MiB pieces are copied, then fromOffset reaches 3 MiB and
        // the copy ends. Without a length, copying ends when copyFileRange returns 0 at the
        // source's end.
        if (length && fromOffset >= *length)
            return std::nullopt;
        const ssize_t n = syscalls::copyFileRange(
            from.fd(), fromOffset, to.value().fd(), toOffset,
            size_t(length ? std::min(kPiece, *length - fromOffset) : kPiece));
        if (n > 0)
            continue;
        if (n == 0)
            return std::nullopt;
        const int error = errno;
        if (error == EINTR)
            continue;
        // Refused by the file systems (across two of them, by an older kernel, for a special
        // file): the same bytes through memory, from where the kernel stopped.
        if (error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
            error == EBADF)
            return copyThroughMemory(from.fd(), to.value().fd(), fromOffset, fromPath,
                                     pathOf(name));
        return FileError::fromErrno(pathOf(name), kWrite, error);
    }
}

FileStatus OpenFolder::replace(const QString& name, const QByteArray& content,
                               const QString& workName) const {
    // The content goes to the work file first, and that file is flushed to disk before the rename.
    // Otherwise a crash after the rename could leave the name holding unwritten content.
    FileStatus failed = create(workName, content);
    if (!failed) {
        // A second read-only descriptor is opened for fsync, which flushes the file's data
        // whichever descriptor it is given.
        const FileResult<filesystem::OpenFile> work = openFile(workName, O_RDONLY);
        if (!work.ok())
            failed = work.error();
        else if (syscalls::fsync(work.value().fd()) != 0)
            failed = FileError::fromErrno(pathOf(name), kWrite, errno);
    }
    if (!failed)
        failed = rename(workName, *this, name);
    // On any failure the work file is removed, and the error is relabelled with the target's name.
    // The old file is left untouched.
    if (failed) {
        remove(workName);
        return FileError{failed->kind, pathOf(name), failed->action, failed->reason,
                         failed->errorNumber};
    }
    // The folder is flushed so the rename itself survives a power cut.
    return flush();
}

FileStatus OpenFolder::link(const QString& name, const OpenFolder& to,
                            const QString& toName) const {
    if (syscalls::linkat(fd_, native(name), to.fd_, native(toName)) == 0)
        return std::nullopt;
    const int error = errno;
    // Only errors meaning that hard links are unsupported lead to the copy. Others, such as EEXIST
    // for a taken name, are returned as they are.
    if (error != EPERM && error != EXDEV && error != EOPNOTSUPP && error != EMLINK &&
        error != ENOSYS)
        return FileError::fromErrno(to.pathOf(toName), QStringLiteral("create"), error);
    // A file system without hard links (some network shares): a copy of its own, flushed.
    const FileResult<filesystem::OpenFile> original = openFile(name, O_RDONLY);
    if (!original.ok())
        return original.error();
    if (FileStatus failed = to.createCopy(toName, original.value()))
        return failed;
    const FileResult<filesystem::OpenFile> copy = to.openFile(toName, O_RDONLY);
    if (!copy.ok())
        return copy.error();
    // The copy is flushed to disk, as a hard link would need no data of its own to be written.
    if (syscalls::fsync(copy.value().fd()) != 0)
        return FileError::fromErrno(to.pathOf(toName), kWrite, errno);
    return std::nullopt;
}

FileStatus OpenFolder::rename(const QString& name, const OpenFolder& to,
                              const QString& toName) const {
    // renameat replaces an existing `toName` in one step, so readers see either the old file or
    // the new one.
    if (syscalls::renameat(fd_, native(name), to.fd_, native(toName)) != 0)
        return FileError::fromErrno(to.pathOf(toName), kWrite, errno);
    return std::nullopt;
}

FileStatus OpenFolder::remove(const QString& name) const {
    // A name already gone is no failure, so a removal can be repeated safely.
    if (syscalls::unlinkat(fd_, native(name), 0) != 0 && errno != ENOENT)
        return FileError::fromErrno(pathOf(name), QStringLiteral("remove"), errno);
    return std::nullopt;
}

FileStatus OpenFolder::removeTree(const QString& name) const {
    // folder() opens with O_NOFOLLOW, so the tree is never entered through a link.
    const FileResult<OpenFolder> tree =
        folder(name, filesystem::MakeMissing::No, QStringLiteral("remove"));
    if (!tree.ok()) {
        // A link (or file) swapped in for the folder goes as itself; what it points to stays.
        if (tree.error().errorNumber == ELOOP || tree.error().errorNumber == ENOTDIR)
            return remove(name);
        return tree.error().errorNumber == ENOENT ? std::nullopt : FileStatus(tree.error());
    }
    // The entries are listed whole before anything is removed, so removing names does not disturb
    // a listing in progress.
    const FileResult<QList<Entry>> inside = tree.value().entries();
    if (!inside.ok())
        return inside.error();
    // Subfolders are removed recursively. Every other entry, a link included, is unlinked as a
    // name, so the files a link points to stay untouched.
    for (const Entry& entry : inside.value())
        if (FileStatus failed = entry.type == Entry::Type::Folder
                                    ? tree.value().removeTree(entry.name)
                                    : tree.value().remove(entry.name))
            return failed;
    // ENOENT here means the folder was removed by another workstation meanwhile, which counts as
    // done.
    if (syscalls::unlinkat(fd_, native(name), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return FileError::fromErrno(pathOf(name), QStringLiteral("remove"), errno);
    return std::nullopt;
}

FileStatus OpenFolder::flush() const {
    // EINVAL and EROFS mean the folder cannot be flushed on this file system. The change is
    // already visible, so this is no failure.
    if (syscalls::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        return FileError::fromErrno(path_, kWrite, errno);
    return std::nullopt;
}

FileStatus OpenFolder::flushFileSystem() const {
    // syncfs flushes the whole file system holding this folder, not just its own entries.
    if (syscalls::syncfs(fd_) != 0)
        return FileError::fromErrno(path_, kWrite, errno);
    return std::nullopt;
}
