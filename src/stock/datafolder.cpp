#include "stock/datafolder.h"

#include "platform/codepage.h"
#include "platform/filenames.h"
#include "platform/filesystem.h"
#include "platform/folderlock.h"
#include "platform/openfolder.h"
#include "platform/syscalls.h"
#include "platform/textformat.h"
#include "stock/historyfiles.h"
#include "stock/redorecord.h"
#include "stock/stockname.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

const QString kLockFile = QStringLiteral(".lock");
const QString kRedoFile = QStringLiteral(".intent");
const QString kLog = QStringLiteral("eod");

QByteArray native(const QString& path) {
    return filenames::encode(path);
}

// Which file stands at a path: two names of one file (its names in two letter cases on a share
// that ignores the case, or hard links) are one file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the plain file at `path`; nothing for anything else, or nothing there.
std::optional<FileIdentity> plainFileAt(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

FileResult<QByteArray> readIfExists(const QString& path) {
    FileResult<QByteArray> read = filesystem::readWholeFile(path);
    if (!read.ok() && read.error().errorNumber == ENOENT)
        return QByteArray();
    return read;
}

FileResult<QByteArray> readAt(const filesystem::OpenFile& file, const QString& path, qint64 offset,
                              qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = syscalls::pread(file.fd(), bytes.data() + done, size_t(size - done),
                                          off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, QStringLiteral("read"), errno);
        if (n == 0)
            return bytes.first(done);
        done += n;
    }
    return bytes;
}

// Where the next record goes in the log or a history file, and whether its last line lacks its
// line end (the older program leaves such cut records), so the record must start on a line of
// its own.
struct FileEnd {
    qint64 size = 0;
    bool needsLineEnd = false;
};

FileResult<FileEnd> fileEnd(const QString& path) {
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_RDONLY);
    if (!file.ok())
        return file.error().errorNumber == ENOENT ? FileResult<FileEnd>(FileEnd{}) : file.error();
    FileEnd end{file.value().size(), false};
    if (end.size == 0)
        return end;
    const FileResult<QByteArray> last = readAt(file.value(), path, end.size - 1, 1);
    if (!last.ok())
        return last.error();
    end.needsLineEnd = last.value() != "\n";
    return end;
}

// Where the last record that has its separator line ends. A record is written in one piece that
// ends with that line, so whatever follows it is a record still being written.
qsizetype endOfLastWholeRecord(const QByteArray& log) {
    static const QByteArray separator = QByteArrayLiteral("-----------");
    qsizetype end = log.size();
    while (end > 0) {
        const qsizetype lineEnd = log.lastIndexOf('\n', end - 1);
        if (lineEnd < 0)
            return 0;
        const qsizetype lineStart = log.lastIndexOf('\n', lineEnd - 1) + 1;
        QByteArrayView line(log.constData() + lineStart, lineEnd - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == separator)
            return lineEnd + 1;
        end = lineStart;
    }
    return 0;
}

FileStatus writeAllAt(int fd, const QString& path, const QByteArray& bytes, qint64 offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = syscalls::pwrite(fd, bytes.constData() + done,
                                           size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, QStringLiteral("write"), errno);
        done += n;
    }
    return std::nullopt;
}

// Puts `bytes` into the file at `offset`, unless they are already there; whatever stands beyond
// them (a torn write of an earlier attempt) is cut off first. Running it again changes nothing.
FileStatus putAt(const QString& path, const QByteArray& bytes, qint64 wantedOffset) {
    const FileResult<filesystem::OpenFile> opened =
        filesystem::openPlainFile(path, O_RDWR | O_CREAT);
    if (!opened.ok())
        return opened.error();
    const filesystem::OpenFile& file = opened.value();
    // A file emptied by hand meanwhile: append rather than leave a hole.
    const qint64 offset = std::min<qint64>(wantedOffset, file.size());
    bool alreadyThere = false;
    if (file.size() >= offset + bytes.size()) {
        const FileResult<QByteArray> there = readAt(file, path, offset, bytes.size());
        if (!there.ok())
            return there.error();
        alreadyThere = there.value() == bytes;
    }
    if (!alreadyThere) {
        if (file.size() > offset && syscalls::ftruncate(file.fd(), off_t(offset)) != 0)
            return FileError::fromErrno(path, QStringLiteral("write"), errno);
        if (FileStatus failed = writeAllAt(file.fd(), path, bytes, offset))
            return failed;
    }
    if (syscalls::fsync(file.fd()) != 0)
        return FileError::fromErrno(path, QStringLiteral("write"), errno);
    return std::nullopt;
}

FileStatus applyLogRecord(const QString& logPath, const RedoRecord& redo) {
    if (redo.logRecord.isEmpty())
        return std::nullopt;
    return putAt(logPath, redo.logRecord, redo.logOffset);
}

// The history folder, ending in '/', or empty where there is none yet (or made where `make`
// says so). It must be a real folder of the data folder: through a link the day's records would
// be written wherever it points.
FileResult<QString> historyFolderOf(const DataFolder& folder, filesystem::MakeMissing make,
                                    const QString& action) {
    const QString path = folder.filePath(historyfiles::kFolder);
    const FileResult<bool> there =
        filesystem::realFolderAt(path, make, action, QStringLiteral("the data folder"));
    if (!there.ok())
        return there.error();
    return there.value() ? path + u'/' : QString();
}

FileStatus emptyInPlace(const QString& path) {
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok())
        return file.error();
    if (syscalls::ftruncate(file.value().fd(), 0) != 0 || syscalls::fsync(file.value().fd()) != 0)
        return FileError::fromErrno(path, QStringLiteral("empty"), errno);
    return std::nullopt;
}

// Completes a committed clearing of the log: the records into the history first, then out of
// the log. Running it again changes nothing.
FileStatus applyLogClear(const DataFolder& folder, const LogClearRecord& redo) {
    const FileResult<QString> history = historyFolderOf(folder, filesystem::MakeMissing::Yes,
                                                        QStringLiteral("keep the history in"));
    if (!history.ok())
        return history.error();
    const QString historyPath = history.value() + redo.historyFileName;
    if (FileStatus failed = putAt(historyPath, redo.cleared, redo.historyOffset))
        return failed;
    filesystem::flushFolderOf(historyPath);
    const QString logPath = folder.filePath(kLog);
    if (FileStatus failed =
            redo.logRest.isEmpty()
                ? emptyInPlace(logPath)
                : filesystem::replaceFile(logPath, redo.logRest, filesystem::Access::Shared,
                                          folder.workFolder()))
        return failed;
    return filesystem::removeFile(folder.filePath(kRedoFile));
}

// Completes a committed change. Running it again changes nothing.
//
// The log record goes first: where it makes the log (one removed by hand), the log's new name is
// only on the disk once the data folder is flushed, and replacing or removing the stock file
// flushes it; done the other way round, a power cut could keep the removal of the redo record
// and lose the log with the record.
FileStatus applyRedo(const DataFolder& folder, const RedoRecord& redo) {
    if (FileStatus failed = applyLogRecord(folder.filePath(kLog), redo))
        return failed;
    const QString stockPath = folder.filePath(redo.stockFileName);
    if (FileStatus failed =
            redo.removeStockFile
                ? filesystem::removeFile(stockPath)
                : filesystem::replaceFile(stockPath, redo.stockContent, filesystem::Access::Shared,
                                          folder.workFolder()))
        return failed;
    return filesystem::removeFile(folder.filePath(kRedoFile));
}

// One of the folder's own hidden entries that cannot have come from a writer of this folder (a
// redo record naming a file outside it, a link or pipe in its place) is renamed out of the way,
// never used, and the user is told where it went. The change at hand is not made: its writer
// sees the entry's name and retries.
FileError setAside(const QString& path, const QString& why) {
    const QFileInfo info(path);
    const QString asideName =
        QStringLiteral("%1-rejected-%2-%3")
            .arg(info.fileName(),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
            .arg(::getpid());
    const QString aside = info.absolutePath() + u'/' + asideName;
    QString outcome =
        QStringLiteral("it was set aside as \"%1\" and nothing was changed, please try again")
            .arg(asideName);
    if (syscalls::rename(native(path), native(aside)) != 0)
        outcome =
            QStringLiteral(
                "it could not be set aside (%1), so nothing can be changed until it is removed")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
    else
        filesystem::flushFolderOf(aside);
    return FileError::other(path, QStringLiteral("use"), why + QStringLiteral("; ") + outcome);
}

FileError inUse(const QString& folder) {
    return FileError{FileError::Kind::InUse, folder, QStringLiteral("change"),
                     QStringLiteral("another workstation is changing the data folder"),
                     EWOULDBLOCK};
}

}  // namespace

namespace {

QString withSlash(QString path) {
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

}  // namespace

DataFolder::DataFolder(const QString& path) : path_(withSlash(path)), index_(path_) {}

QStringList DataFolder::findStockFiles(const QString& code) {
    return findStockFiles(code, StockFileIndex::Refresh::WhenChanged);
}

QStringList DataFolder::findStockFiles(const QString& code, StockFileIndex::Refresh refresh) {
    const QString name = stockname::fromCode(code);
    if (!stockname::isSafe(name))
        return {};
    const QString upper = codepage::toUpper(name);
    // The older program named files in its code page: the same code in those bytes.
    const auto inOlderCodePage = [](const QString& each) {
        return filenames::decode(codepage::encode(each));
    };
    // The likely names first; the index adds those of other letter cases. Nearly always it holds
    // the likely names themselves, which are looked at once.
    QStringList candidates;
    for (const QString& candidate : {name, upper, inOlderCodePage(name), inOlderCodePage(upper)})
        if (!candidates.contains(candidate))
            candidates.append(candidate);
    for (const QString& indexed : index_.find(name, refresh))
        if (!candidates.contains(indexed))
            candidates.append(indexed);
    QStringList found;
    QList<FileIdentity> seen;
    for (const QString& candidate : candidates) {
        const std::optional<FileIdentity> file = plainFileAt(filePath(candidate));
        if (file && !seen.contains(*file)) {
            seen.append(*file);
            found.append(candidate);
        }
    }
    // In one order whoever looks, so every workstation names them alike.
    found.sort();
    return found;
}

FileResult<QStringList> DataFolder::readStockLines(const QString& fileName) const {
    FileResult<QByteArray> bytes = filesystem::readWholeFile(filePath(fileName));
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
}

FileResult<QStringList> DataFolder::listPlainFiles() const {
    return filesystem::plainFileNames(path_);
}

FileResult<QStringList> DataFolder::listStockFiles() const {
    FileResult<QStringList> names = listPlainFiles();
    if (names.ok())
        names.value().removeIf(stockname::isSkippedByListings);
    return names;
}

FileResult<QStringList> DataFolder::listHistoryFiles() const {
    const FileResult<QString> history = historyFolderOf(*this, filesystem::MakeMissing::No,
                                                        QStringLiteral("back up the history from"));
    if (!history.ok())
        return history.error();
    if (history.value().isEmpty())
        return QStringList();
    FileResult<QStringList> names = filesystem::plainFileNames(history.value());
    if (!names.ok())
        return names;
    names.value().removeIf([](const QString& name) { return !historyfiles::dayOf(name); });
    for (QString& name : names.value())
        name.prepend(historyfiles::kFolder + u'/');
    return names;
}

FileResult<QString> DataFolder::existingOrNewName(const QString& name) {
    const QStringList found = findStockFiles(name, StockFileIndex::Refresh::Never);
    // Changing one of them would go on hiding the other's stock: the user must first choose
    // which of them holds the code.
    if (found.size() > 1)
        return FileError::other(
            path_, QStringLiteral("change"),
            stockname::twinFilesNotice(name, found) +
                QStringLiteral(". Rename One Of Them Before Changing This Stock."));
    return found.isEmpty() ? codepage::toUpper(name) : found.first();
}

FileResult<DataFolder::Outcome> DataFolder::commitStockChange(const QString& code,
                                                              const ChangeBuilder& build) {
    const QString name = stockname::fromCode(code);
    if (!stockname::isSafe(name))
        return FileError{FileError::Kind::BadName, name, QStringLiteral("use"),
                         QStringLiteral("it cannot be the name of a stock file")};
    Outcome outcome = Outcome::Committed;
    const FileStatus failed = withWriterLock([&]() -> FileStatus {
        const FileResult<QString> fileName = existingOrNewName(name);
        if (!fileName.ok())
            return fileName.error();
        const FileResult<QByteArray> current = readIfExists(filePath(fileName.value()));
        if (!current.ok())
            return current.error();
        const std::optional<StockChange> change = build(current.value());
        if (!change) {
            outcome = Outcome::Refused;
            return std::nullopt;
        }
        // No failure to look at the log may read as a size: the record would be written over
        // the day's records.
        const FileResult<FileEnd> end = fileEnd(filePath(kLog));
        if (!end.ok())
            return end.error();
        QByteArray record = change->logRecord;
        if (end.value().needsLineEnd && !record.isEmpty())
            record.prepend("\r\n");
        const RedoRecord redo{fileName.value(), change->stockContent.isEmpty(),
                              change->stockContent, end.value().size, record};
        // The commit point: before it nothing has changed, after it the change stands.
        if (FileStatus notCommitted = filesystem::replaceFile(
                filePath(kRedoFile), redo.serialize(), filesystem::Access::Shared, workFolder()))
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
    const auto read = [&]() -> FileStatus {
        log = filesystem::readWholeFile(filePath(kLog));
        return log.ok() ? std::nullopt : FileStatus(log.error());
    };
    // A workstation that may only read the share cannot take the lock: it reads as it stands and
    // leaves out a record being written at that moment.
    const auto readWithoutLock = [&]() -> FileStatus {
        if (FileStatus failed = read())
            return failed;
        log.value().truncate(endOfLastWholeRecord(log.value()));
        return std::nullopt;
    };
    if (const FileStatus failed = withWriterLock(read, readWithoutLock))
        return *failed;
    return log;
}

FileResult<DataFolder::LogAndHistory> DataFolder::readLogAndHistory(const QDate& from,
                                                                    const QDate& to) {
    LogAndHistory read;
    const auto readHistory = [&]() -> FileStatus {
        const FileResult<QString> history = historyFolderOf(
            *this, filesystem::MakeMissing::No, QStringLiteral("read the history from"));
        if (!history.ok())
            return history.error();
        if (history.value().isEmpty())
            return std::nullopt;  // no day cleared yet
        const QString& folder = history.value();
        const FileResult<QStringList> names = filesystem::visibleNames(folder.chopped(1));
        if (!names.ok())
            return names.error();
        for (const QString& name : names.value()) {
            const std::optional<QDate> day = historyfiles::dayOf(name);
            if (!day || *day < from || *day > to)
                continue;
            // Anything but a plain file (a link, a pipe) is named, never followed or opened.
            const FileResult<filesystem::Stamp> stamp = filesystem::stampOf(folder + name);
            if (stamp.ok())
                read.files.append({folder + name, *day, stamp.value().size});
            else
                read.unreadable.append(stamp.error());
        }
        std::sort(read.files.begin(), read.files.end(),
                  [](const HistoryFile& a, const HistoryFile& b) { return a.day < b.day; });
        return std::nullopt;
    };
    const auto readBoth = [&]() -> FileStatus {
        FileResult<QByteArray> log = readIfExists(filePath(kLog));
        if (!log.ok())
            return log.error();
        read.log = log.value();
        return readHistory();
    };
    // On a share this workstation may only read, as the log alone is read.
    const auto readBothWithoutLock = [&]() -> FileStatus {
        if (FileStatus failed = readBoth())
            return failed;
        read.log.truncate(endOfLastWholeRecord(read.log));
        return std::nullopt;
    };
    if (const FileStatus failed = withWriterLock(readBoth, readBothWithoutLock))
        return *failed;
    return read;
}

FileResult<QByteArray> DataFolder::readHistoryFile(const HistoryFile& file) {
    FileResult<QByteArray> bytes = filesystem::readWholeFile(file.path);
    // What was added after that moment belongs to the log's records read then.
    if (bytes.ok())
        bytes.value().truncate(file.size);
    return bytes;
}

FileStatus DataFolder::clearLogIntoHistory(const QByteArray& alreadyRead, const QDate& day) {
    return withWriterLock([&]() -> FileStatus {
        const FileResult<QByteArray> now = readIfExists(filePath(kLog));
        if (!now.ok())
            return now.error();
        if (!now.value().startsWith(alreadyRead) || alreadyRead.isEmpty())
            return std::nullopt;  // cleared elsewhere meanwhile, or nothing to clear
        const FileResult<QString> history = historyFolderOf(*this, filesystem::MakeMissing::Yes,
                                                            QStringLiteral("keep the history in"));
        if (!history.ok())
            return history.error();
        const QString name = historyfiles::fileName(day);
        // As with the log: a failure to look at the file may not read as its size, and records
        // after a last line without its end start on a line of their own.
        const FileResult<FileEnd> end = fileEnd(history.value() + name);
        if (!end.ok())
            return end.error();
        QByteArray cleared = alreadyRead;
        if (end.value().needsLineEnd)
            cleared.prepend("\r\n");
        const LogClearRecord redo{name, end.value().size, cleared,
                                  now.value().sliced(alreadyRead.size())};
        // The commit point, as for a stock change.
        if (FileStatus notCommitted = filesystem::replaceFile(
                filePath(kRedoFile), redo.serialize(), filesystem::Access::Shared, workFolder()))
            return notCommitted;
        applyLogClear(*this, redo);
        return std::nullopt;
    });
}

FileStatus DataFolder::withWriterLock(const std::function<FileStatus()>& work,
                                      const std::function<FileStatus()>& withoutWriteAccess) {
    const FileResult<OpenFolder> folder = OpenFolder::open(path_);
    if (!folder.ok())
        return FileError::fromErrno(path_, QStringLiteral("change"), folder.error().errorNumber);
    const FileResult<FolderLock> lock =
        FolderLock::take(folder.value(), kLockFile, lockWait_, inUse(path_));
    if (!lock.ok()) {
        const FileError& failed = lock.error();
        if (withoutWriteAccess && (failed.errorNumber == EACCES || failed.errorNumber == EROFS ||
                                   failed.errorNumber == EPERM))
            return withoutWriteAccess();
        // Something other than a plain file in its place is named as what it is; a failure of the
        // system is one of the folder as a whole.
        if (failed.kind == FileError::Kind::InUse || filesystem::isNotPlainFile(failed))
            return failed;
        return FileError::fromErrno(path_, QStringLiteral("change"), failed.errorNumber);
    }
    if (FileStatus failed = recover())
        return failed;
    return work();  // the lock goes with the descriptor, closed on return
}

// Runs with the writer lock held, so whatever is left over belongs to a writer that died.
FileStatus DataFolder::recover() {
    if (FileStatus failed = clearWorkFolder())
        return failed;
    const QString redoPath = filePath(kRedoFile);
    const FileResult<QByteArray> left = filesystem::readWholeFile(redoPath);
    if (left.ok()) {
        const std::optional<RedoRecord> redo = RedoRecord::parse(left.value());
        const std::optional<LogClearRecord> clear =
            redo ? std::nullopt : LogClearRecord::parse(left.value());
        if (clear) {
            if (!historyfiles::dayOf(clear->historyFileName))
                return setAside(redoPath,
                                QStringLiteral("it names \"%1\", which is no history file")
                                    .arg(clear->historyFileName));
            if (FileStatus failed = applyLogClear(*this, *clear))
                return failed;
        } else if (!redo) {
            // A redo record that is not whole was never committed (it is written by rename).
            if (FileStatus failed = filesystem::removeFile(redoPath))
                return failed;
        } else if (!stockname::isSafe(redo->stockFileName)) {
            return setAside(redoPath,
                            QStringLiteral("it names \"%1\", which is no stock file of this folder")
                                .arg(redo->stockFileName));
        } else if (FileStatus failed = applyRedo(*this, *redo)) {
            return failed;
        }
    } else if (left.error().errorNumber != ENOENT) {
        // A link, pipe or folder in its place was put there by hand: no writer made it.
        const FileResult<filesystem::EntryType> type = filesystem::entryType(redoPath);
        if (type.ok() && type.value() != filesystem::EntryType::PlainFile &&
            type.value() != filesystem::EntryType::Missing)
            return setAside(redoPath, left.error().reason);
        return left.error();
    }
    return std::nullopt;
}

// Makes the work folder where it is missing and empties it of what a dead writer left. Only a
// lock holder makes work files, so whatever the next one finds there belongs to a writer that
// died; and finding it costs a look at a folder that is nearly always empty, not at every file.
FileStatus DataFolder::clearWorkFolder() {
    const QString folder = workFolder().chopped(1);
    const FileResult<filesystem::EntryType> type = filesystem::entryType(folder);
    if (!type.ok())
        return type.error();
    if (type.value() == filesystem::EntryType::Missing)
        return filesystem::makeFolder(folder);
    // Through a link the work files would be written wherever it points.
    if (type.value() != filesystem::EntryType::Folder)
        return setAside(folder, QStringLiteral("it is no folder of the data folder"));
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir)
        return FileError::fromErrno(folder, QStringLiteral("list"), errno);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
    return std::nullopt;
}
