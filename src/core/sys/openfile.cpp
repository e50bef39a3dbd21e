#include "core/sys/filesystem.h"

#include "core/sys/filenames.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"

#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

// Opening plain files and reading them whole, within their limits.
namespace filesystem {
namespace {

const QString kRead = QStringLiteral("read");
const QString kWrite = QStringLiteral("write");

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

FileResult<QByteArray> readOnce(const QString& path, const FileLimit& limit, Links links) {
    const FileResult<OpenFile> file = openPlainFile(path, O_RDONLY, links);
    if (!file.ok())
        return file.error();
    return readAll(file.value(), path, limit);
}

}  // namespace

FileResult<QByteArray> readAll(const OpenFile& file, const QString& path, const FileLimit& limit) {
    if (file.size() > limit.bytes)
        return tooLarge(path, file.size(), limit);
    // One byte more than the file holds is asked for, so a single read both takes the whole file
    // and finds its end.
    QByteArray bytes(file.size() + 1, Qt::Uninitialized);
    const FileResult<qsizetype> have = readFromStart(file.fd(), path, limit, bytes);
    if (!have.ok())
        return have.error();
    bytes.truncate(have.value());
    return bytes;
}

FileResult<qsizetype> readPiece(int fd, const QString& path, char* into, qsizetype size,
                                qint64 offset) {
    qsizetype have = 0;
    while (have < size) {
        const ssize_t n =
            syscalls::pread(fd, into + have, size_t(size - have), off_t(offset + have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, kRead, errno);
        if (n == 0)
            break;
        have += n;
    }
    return have;
}

FileStatus readInPieces(const OpenFile& file, const QString& path, const FileLimit& limit,
                        qsizetype pieceSize,
                        const std::function<void(QByteArrayView piece)>& each) {
    if (file.size() > limit.bytes)
        return tooLarge(path, file.size(), limit);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (qint64 offset = 0;;) {
        // Never more than one byte beyond the limit, however the file grows meanwhile.
        const qsizetype room = qsizetype(std::min<qint64>(pieceSize, limit.bytes + 1 - offset));
        // Not readPiece, which reads on after a short read to be sure of the end: a plain file
        // reads short only at its end, so the end costs no further read.
        const ssize_t n = syscalls::pread(file.fd(), piece.data(), size_t(room), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, kRead, errno);
        offset += n;
        if (offset > limit.bytes)
            return tooLarge(path, offset, limit);
        if (n > 0)
            each(QByteArrayView(piece.constData(), n));
        if (n < room)
            return std::nullopt;
    }
}

// A file that grew meanwhile fills the room, and reading goes on, but never past one byte beyond
// the limit.
FileResult<qsizetype> readFromStart(int fd, const QString& path, const FileLimit& limit,
                                    QByteArray& buffer) {
    qsizetype have = 0;
    for (;;) {
        if (have == buffer.size()) {
            if (have > limit.bytes) {
                // No failure to look may read as a size.
                struct stat st {};
                if (syscalls::fstat(fd, &st) != 0)
                    return FileError::fromErrno(path, kRead, errno);
                return tooLarge(path, std::max<qint64>(st.st_size, have), limit);
            }
            buffer.resize(
                std::min<qint64>(std::max<qint64>(buffer.size() * 2, 4096), limit.bytes + 1));
        }
        const ssize_t n =
            syscalls::pread(fd, buffer.data() + have, size_t(buffer.size() - have), off_t(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, kRead, errno);
        have += n;
        if (n == 0 || have < buffer.size())
            return have;
    }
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

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileResult<OpenFile> openPlainFile(const QString& path, int flags, Links links) {
    // A read that finds a pipe must not wait for a writer that never comes; O_NONBLOCK does
    // nothing to plain files.
    const int fd = syscalls::open(filenames::encode(path),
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
        return OpenFile(fd, stampOf(st));
    ::close(fd);
    return looked ? notPlainFile(path, action, st.st_mode)
                  : FileError::fromErrno(path, action, error);
}

bool isNotPlainFile(const FileError& error) {
    return error.errorNumber == ELOOP || error.errorNumber == EISDIR || error.errorNumber == EINVAL;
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

FileResult<QByteArray> readIfExists(const QString& path, const FileLimit& limit) {
    FileResult<QByteArray> read = readWholeFile(path, limit);
    if (!read.ok() && read.error().errorNumber == ENOENT)
        return QByteArray();
    return read;
}

FileResult<QStringList> readFieldsOfFile(const QString& path, const FileLimit& limit, Links links) {
    FileResult<QByteArray> bytes = readWholeFile(path, limit, links);
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
}

}  // namespace filesystem
