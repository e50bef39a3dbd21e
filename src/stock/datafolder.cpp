#include "stock/datafolder.h"

#include "platform/filesystem.h"
#include "platform/syscalls.h"
#include "platform/textformat.h"
#include "stock/redorecord.h"
#include "stock/stockname.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLockFile = QStringLiteral(".lock");
const QString kRedoFile = QStringLiteral(".intent");
const QString kLog = QStringLiteral("eod");
constexpr off_t kLockedByte = off_t(1) << 30;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

bool isPlainFile(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isWorkFile(const QString& name) {
    return name.startsWith(QStringLiteral(".~")) && name.endsWith(QStringLiteral(".tmp"));
}

// The plain, not hidden file names of a folder, in the file system's order.
FileResult<QStringList> plainFileNames(const QString& folder, bool withHidden) {
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir)
        return FileError::fromErrno(folder, QStringLiteral("list"), errno);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u'.' || name == QStringLiteral(".."))
            continue;
        if (!withHidden && name.startsWith(u'.'))
            continue;
        const bool plain = entry->d_type == DT_REG ||
                           (entry->d_type == DT_UNKNOWN && isPlainFile(folder + name));
        if (plain)
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

FileResult<QByteArray> readIfExists(const QString& path) {
    FileResult<QByteArray> read = filesystem::readWholeFile(path);
    if (!read.ok() && read.error().errorNumber == ENOENT)
        return QByteArray();
    return read;
}

qint64 fileSize(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

FileStatus writeAllAt(int fd, const QString& path, const QByteArray& bytes, qint64 offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = syscalls::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                           off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, QStringLiteral("write"), errno);
        done += n;
    }
    return std::nullopt;
}

// Puts the log record at its offset, unless it is already there. A torn record of an earlier
// attempt beyond the offset is cut off first. Running it again changes nothing.
FileStatus applyLogRecord(const QString& logPath, const RedoRecord& redo) {
    if (redo.logRecord.isEmpty())
        return std::nullopt;
    const int fd = syscalls::open(native(logPath), O_RDWR | O_CREAT);
    if (fd < 0)
        return FileError::fromErrno(logPath, QStringLiteral("write"), errno);
    struct stat st {};
    ::fstat(fd, &st);
    // A log emptied by hand meanwhile: append rather than leave a hole.
    const qint64 offset = std::min<qint64>(redo.logOffset, st.st_size);
    QByteArray there(redo.logRecord.size(), Qt::Uninitialized);
    const bool alreadyThere =
        st.st_size >= offset + redo.logRecord.size() &&
        ::pread(fd, there.data(), size_t(there.size()), off_t(offset)) == there.size() &&
        there == redo.logRecord;
    FileStatus failed;
    if (!alreadyThere) {
        if (st.st_size > offset && syscalls::ftruncate(fd, off_t(offset)) != 0)
            failed = FileError::fromErrno(logPath, QStringLiteral("write"), errno);
        if (!failed)
            failed = writeAllAt(fd, logPath, redo.logRecord, offset);
        if (!failed && syscalls::fsync(fd) != 0)
            failed = FileError::fromErrno(logPath, QStringLiteral("write"), errno);
    }
    ::close(fd);
    return failed;
}

// Completes a committed change. Running it again changes nothing.
FileStatus applyRedo(const DataFolder& folder, const RedoRecord& redo) {
    const QString stockPath = folder.filePath(redo.stockFileName);
    if (FileStatus failed = redo.removeStockFile ? filesystem::removeFile(stockPath)
                                                 : filesystem::replaceFile(stockPath, redo.stockContent))
        return failed;
    if (FileStatus failed = applyLogRecord(folder.filePath(kLog), redo))
        return failed;
    return filesystem::removeFile(folder.filePath(kRedoFile));
}

FileError inUse(const QString& folder) {
    return FileError{FileError::Kind::InUse, folder, QStringLiteral("change"),
                     QStringLiteral("another workstation is changing the data folder"), EWOULDBLOCK};
}

}  // namespace

DataFolder::DataFolder(QString path) : path_(std::move(path)) {
    if (!path_.endsWith(u'/'))
        path_ += u'/';
}

std::optional<QString> DataFolder::findStockFile(const QString& code) {
    const QString name = stockname::fromCode(code);
    if (!stockname::isSafe(name))
        return std::nullopt;
    if (isPlainFile(filePath(name)))
        return name;
    const QString upper = name.toUpper();
    if (upper != name && isPlainFile(filePath(upper)))
        return upper;

    struct stat st {};
    if (::stat(native(path_).constData(), &st) != 0)
        return std::nullopt;
    const FolderState state{st.st_mtim.tv_sec, st.st_mtim.tv_nsec, qint64(st.st_ino)};
    if (state != indexedState_) {
        FileResult<QStringList> names = listStockFiles();
        if (!names.ok())
            return std::nullopt;
        index_.clear();
        for (const QString& each : names.value())
            index_.insert(each.toLower(), each);
        indexedState_ = state;
    }
    const auto found = index_.constFind(name.toLower());
    if (found == index_.constEnd() || !isPlainFile(filePath(*found)))
        return std::nullopt;
    return *found;
}

FileResult<QStringList> DataFolder::readStockLines(const QString& fileName) const {
    FileResult<QByteArray> bytes = filesystem::readWholeFile(filePath(fileName));
    if (!bytes.ok())
        return bytes.error();
    return readFields(decodeFileText(bytes.value()));
}

FileResult<QStringList> DataFolder::listPlainFiles() const {
    return plainFileNames(path_, false);
}

FileResult<QStringList> DataFolder::listStockFiles() const {
    FileResult<QStringList> names = listPlainFiles();
    if (names.ok())
        names.value().removeIf(stockname::isSkippedByListings);
    return names;
}

QString DataFolder::existingOrNewName(const QString& name) {
    return findStockFile(name).value_or(name.toUpper());
}

FileResult<DataFolder::Outcome> DataFolder::commitStockChange(const QString& code,
                                                              const ChangeBuilder& build) {
    const QString name = stockname::fromCode(code);
    if (!stockname::isSafe(name))
        return FileError{FileError::Kind::BadName, name, QStringLiteral("use"),
                         QStringLiteral("it cannot be the name of a stock file")};
    Outcome outcome = Outcome::Committed;
    const FileStatus failed = withWriterLock([&]() -> FileStatus {
        const QString fileName = existingOrNewName(name);
        const FileResult<QByteArray> current = readIfExists(filePath(fileName));
        if (!current.ok())
            return current.error();
        const std::optional<StockChange> change = build(current.value());
        if (!change) {
            outcome = Outcome::Refused;
            return std::nullopt;
        }
        const RedoRecord redo{fileName, change->stockContent.isEmpty(), change->stockContent,
                              fileSize(filePath(kLog)), change->logRecord};
        // The commit point: before it nothing has changed, after it the change stands.
        if (FileStatus notCommitted = filesystem::replaceFile(filePath(kRedoFile), redo.serialize()))
            return notCommitted;
        // A failure from here on leaves the redo record for the next writer to complete.
        applyRedo(*this, redo);
        return std::nullopt;
    });
    if (failed)
        return *failed;
    return outcome;
}

bool DataFolder::logExists() const {
    return filesystem::exists(filePath(kLog));
}

FileResult<QByteArray> DataFolder::readLog() {
    FileResult<QByteArray> log = QByteArray();
    const FileStatus failed = withWriterLock([&]() -> FileStatus {
        log = filesystem::readWholeFile(filePath(kLog));
        return log.ok() ? std::nullopt : FileStatus(log.error());
    });
    if (failed)
        return *failed;
    return log;
}

FileStatus DataFolder::emptyLog(const QByteArray& alreadyRead) {
    return withWriterLock([&]() -> FileStatus {
        const QString logPath = filePath(kLog);
        const FileResult<QByteArray> now = readIfExists(logPath);
        if (!now.ok())
            return now.error();
        if (!now.value().startsWith(alreadyRead) || alreadyRead.isEmpty())
            return std::nullopt;  // emptied elsewhere meanwhile, or nothing to empty
        if (now.value().size() > alreadyRead.size())
            return filesystem::replaceFile(logPath, now.value().sliced(alreadyRead.size()));
        const int fd = syscalls::open(native(logPath), O_WRONLY);
        if (fd < 0)
            return FileError::fromErrno(logPath, QStringLiteral("empty"), errno);
        FileStatus failed;
        if (syscalls::ftruncate(fd, 0) != 0 || syscalls::fsync(fd) != 0)
            failed = FileError::fromErrno(logPath, QStringLiteral("empty"), errno);
        ::close(fd);
        return failed;
    });
}

FileStatus DataFolder::withWriterLock(const std::function<FileStatus()>& work) {
    const QString lockPath = filePath(kLockFile);
    const auto deadline = std::chrono::steady_clock::now() + lockWait_;
    int backoffMs = 1;
    for (;;) {
        const int fd = syscalls::open(native(lockPath), O_RDWR | O_CREAT);
        if (fd < 0)
            return FileError::fromErrno(path_, QStringLiteral("change"), errno);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kLockedByte;
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            // The lock is only worth having on the file that is at the path now.
            struct stat held {}, atPath {};
            if (::fstat(fd, &held) == 0 && ::stat(native(lockPath).constData(), &atPath) == 0 &&
                held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino) {
                FileStatus result = recover();
                if (!result)
                    result = work();
                ::close(fd);  // releases the lock
                return result;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN && error != EACCES && error != EINTR)
            return FileError::fromErrno(path_, QStringLiteral("change"), error);
        if (std::chrono::steady_clock::now() >= deadline)
            return inUse(path_);
        QThread::msleep(backoffMs + QRandomGenerator::global()->bounded(backoffMs));
        backoffMs = std::min(backoffMs * 2, 32);
    }
}

// Runs with the writer lock held, so whatever is left over belongs to a writer that died.
FileStatus DataFolder::recover() {
    const QString redoPath = filePath(kRedoFile);
    const FileResult<QByteArray> left = filesystem::readWholeFile(redoPath);
    if (left.ok()) {
        const std::optional<RedoRecord> redo = RedoRecord::parse(left.value());
        // A redo record that is not whole was never committed (it is written by rename).
        if (FileStatus failed = redo ? applyRedo(*this, *redo) : filesystem::removeFile(redoPath))
            return failed;
    } else if (left.error().errorNumber != ENOENT) {
        return left.error();
    }
    const FileResult<QStringList> names = plainFileNames(path_, true);
    if (!names.ok())
        return names.error();
    for (const QString& name : names.value())
        if (isWorkFile(name))
            ::unlink(native(filePath(name)).constData());
    return std::nullopt;
}
