#include "core/datafolder/datafolder.h"

#include "core/text/codepage.h"
#include "core/files/filenames.h"
#include "core/files/filesystem.h"
#include "core/files/openfolder.h"
#include "core/files/positionedio.h"
#include "core/files/syscalls.h"
#include "core/log/framing/logrecords.h"
#include "core/text/textformat.h"
#include "core/datafolder/historyfiles.h"
#include "core/datafolder/redorecord.h"
#include "core/datafolder/writerlock.h"
#include "core/stock/stockname.h"

#include <QCryptographicHash>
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

using filesystem::FileEnd;
using filesystem::Misfit;

FileResult<Misfit> applyLogRecord(const DataFolder& folder, const RedoRecord& redo) {
    if (redo.logRecord.isEmpty())
        return Misfit();
    return filesystem::putAt(folder.filePath(kLog), kLog, redo.logRecord, redo.logOffset);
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

// The log as it stands, and the file it stands in.
struct LogAsFound {
    QByteArray bytes;
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
};

// Under the writer lock, so the file looked at is the file read.
FileResult<LogAsFound> readLogAsFound(const QString& logPath) {
    const FileResult<QByteArray> bytes = filesystem::readIfExists(logPath, filelimits::kLog);
    if (!bytes.ok())
        return bytes.error();
    struct stat st {};
    if (syscalls::lstat(native(logPath), &st) != 0) {
        if (errno != ENOENT)
            return FileError::fromErrno(logPath, QStringLiteral("read"), errno);
        return LogAsFound{bytes.value()};
    }
    return LogAsFound{bytes.value(), true, quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray checksumOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// How the log differs from the one the clearing found; nothing when it is that one, unchanged.
// Its size and the checksum of its content decide. The file's identity stays in the record for
// whoever reads one set aside, but it decides nothing: another workstation sees the share under
// another device number, and a log copied back in place is the same log.
Misfit logChangedSince(const LogAsFound& log, const LogClearRecord& redo) {
    if (!log.exists)
        return QStringLiteral("it is missing");
    if (log.bytes.size() != redo.logSize)
        return QStringLiteral("it holds %1 bytes, not %2").arg(log.bytes.size()).arg(redo.logSize);
    if (checksumOf(log.bytes) != redo.logChecksum)
        return QStringLiteral("its content differs");
    return std::nullopt;
}

// Completes a committed clearing of the log: the records into the history first, then out of
// the log. Running it again changes nothing. Applied only where the log still stands as the
// clearing found it, or holds just what the clearing leaves in it (so the records went into the
// history before); and where the history file holds what it held then, and none, some or all of
// the records after that.
FileResult<Misfit> applyLogClear(const DataFolder& folder, const LogClearRecord& redo) {
    const QString logPath = folder.filePath(kLog);
    const FileResult<LogAsFound> log = readLogAsFound(logPath);
    if (!log.ok())
        return log.error();
    const Misfit changed = logChangedSince(log.value(), redo);
    if (changed && log.value().bytes != redo.logRest)
        return Misfit(QStringLiteral("the log \"%1\" is no longer as the redo record found it "
                                     "(%2), nor as the record leaves it")
                          .arg(kLog, *changed));
    const FileResult<QString> history = historyFolderOf(folder, filesystem::MakeMissing::Yes,
                                                        QStringLiteral("keep the history in"));
    if (!history.ok())
        return history.error();
    const QString historyPath = history.value() + redo.historyFileName;
    const FileResult<Misfit> put =
        filesystem::putAt(historyPath, historyfiles::kFolder + u'/' + redo.historyFileName, redo.cleared,
              redo.historyOffset);
    if (!put.ok() || put.value())
        return put;
    filesystem::flushFolderOf(historyPath);
    if (!changed)
        if (FileStatus failed =
                redo.logRest.isEmpty()
                    ? emptyInPlace(logPath)
                    : filesystem::replaceFile(logPath, redo.logRest, filesystem::Access::Shared,
                                              folder.workFolder()))
            return *failed;
    if (FileStatus failed = filesystem::removeFile(folder.filePath(kRedoFile)))
        return *failed;
    return Misfit();
}

// Completes a committed change. The log record goes first: only the log can tell whether the
// record still fits (a copy of an old record put back finds the records added since), and
// nothing may be changed before that is known. And where the record makes the log (one removed
// by hand), the log's new name is only on the disk once the data folder is flushed, which
// replacing or removing the stock file does; done the other way round, a power cut could keep the
// removal of the redo record and lose the log with the record. Running it again changes nothing.
FileResult<Misfit> applyRedo(const DataFolder& folder, const RedoRecord& redo) {
    const FileResult<Misfit> logged = applyLogRecord(folder, redo);
    if (!logged.ok() || logged.value())
        return logged;
    const QString stockPath = folder.filePath(redo.stockFileName);
    if (FileStatus failed =
            redo.removeStockFile
                ? filesystem::removeFile(stockPath)
                : filesystem::replaceFile(stockPath, redo.stockContent, filesystem::Access::Shared,
                                          folder.workFolder()))
        return *failed;
    if (FileStatus failed = filesystem::removeFile(folder.filePath(kRedoFile)))
        return *failed;
    return Misfit();
}

// The end of the name of an entry set aside: when, and by which process.
QString setAsideWhen() {
    return QStringLiteral("-%1-%2")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
        .arg(::getpid());
}

// One of the folder's own hidden entries that cannot have come from a writer of this folder (a
// redo record naming a file outside it, a link or pipe in its place) is renamed out of the way,
// never used, and the user is told where it went. The change at hand is not made: its writer
// sees the entry's name and retries.
FileError setAside(const QString& path, const QString& why) {
    const QFileInfo info(path);
    const QString asideName = info.fileName() + QStringLiteral("-rejected") + setAsideWhen();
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

// How much of a name set aside from the work folder its new name keeps.
constexpr qsizetype kAsideNameBytes = 100;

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
    FileResult<QByteArray> bytes =
        filesystem::readWholeFile(filePath(fileName), filelimits::kStockFile);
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
        const FileResult<QByteArray> current =
            filesystem::readIfExists(filePath(fileName.value()), filelimits::kStockFile);
        if (!current.ok())
            return current.error();
        const std::optional<StockChange> change = build(current.value());
        if (!change) {
            outcome = Outcome::Refused;
            return std::nullopt;
        }
        // A stock file the program could not read back would hide its lines from every lookup.
        if (change->stockContent.size() > filelimits::kStockFile.bytes)
            return FileError::other(
                filePath(fileName.value()), QStringLiteral("write"),
                QStringLiteral("it would hold ") +
                    filesystem::beyondLimit(change->stockContent.size(), filelimits::kStockFile));
        // No failure to look at the log may read as a size: the record would be written over
        // the day's records.
        const FileResult<FileEnd> end = filesystem::fileEnd(filePath(kLog));
        if (!end.ok())
            return end.error();
        const QByteArray record =
            transactionlog::onLineOfTheirOwn(change->logRecord, end.value().needsLineEnd);
        const RedoRecord redo{fileName.value(), change->stockContent.isEmpty(),
                              change->stockContent, end.value().size, record};
        // The commit point: before it nothing has changed, after it the change stands.
        if (FileStatus notCommitted = filesystem::replaceFile(
                filePath(kRedoFile), redo.serialize(), filesystem::Access::Shared, workFolder()))
            return notCommitted;
        // A failure from here on leaves the redo record for the next writer to complete; the
        // files were just measured under the lock, so it fits them.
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
        log = filesystem::readWholeFile(filePath(kLog), filelimits::kLog);
        return log.ok() ? std::nullopt : FileStatus(log.error());
    };
    // A workstation that may only read the share cannot take the lock: it reads as it stands and
    // leaves out a record being written at that moment.
    const auto readWithoutLock = [&]() -> FileStatus {
        if (FileStatus failed = read())
            return failed;
        log.value().truncate(transactionlog::endOfLastWholeRecord(log.value()));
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
            if (!day || *day < from)
                continue;
            if (to.isValid() && *day > to) {
                read.laterDays.append(*day);
                continue;
            }
            // Anything but a plain file (a link, a pipe) is named, never followed or opened.
            const FileResult<filesystem::Stamp> stamp = filesystem::stampOf(folder + name);
            if (stamp.ok())
                read.files.append({folder + name, *day, stamp.value().size});
            else
                read.unreadable.append(stamp.error());
        }
        std::sort(read.files.begin(), read.files.end(),
                  [](const HistoryFile& a, const HistoryFile& b) { return a.day < b.day; });
        std::sort(read.laterDays.begin(), read.laterDays.end());
        return std::nullopt;
    };
    const auto readBoth = [&]() -> FileStatus {
        FileResult<QByteArray> log = filesystem::readIfExists(filePath(kLog), filelimits::kLog);
        if (!log.ok())
            return log.error();
        read.log = log.value();
        return readHistory();
    };
    // On a share this workstation may only read, as the log alone is read.
    const auto readBothWithoutLock = [&]() -> FileStatus {
        if (FileStatus failed = readBoth())
            return failed;
        read.log.truncate(transactionlog::endOfLastWholeRecord(read.log));
        return std::nullopt;
    };
    if (const FileStatus failed = withWriterLock(readBoth, readBothWithoutLock))
        return *failed;
    return read;
}

FileResult<QByteArray> DataFolder::readHistoryFile(const HistoryFile& file) {
    FileResult<QByteArray> bytes = filesystem::readWholeFile(file.path, filelimits::kHistoryDay);
    // What was added after that moment belongs to the log's records read then.
    if (bytes.ok())
        bytes.value().truncate(file.size);
    return bytes;
}

FileStatus DataFolder::clearLogIntoHistory(const QByteArray& alreadyRead, const QDate& day) {
    return withWriterLock([&]() -> FileStatus {
        const FileResult<LogAsFound> now = readLogAsFound(filePath(kLog));
        if (!now.ok())
            return now.error();
        const QByteArray& log = now.value().bytes;
        if (!log.startsWith(alreadyRead) || alreadyRead.isEmpty())
            return std::nullopt;  // cleared elsewhere meanwhile, or nothing to clear
        const FileResult<QString> history = historyFolderOf(*this, filesystem::MakeMissing::Yes,
                                                            QStringLiteral("keep the history in"));
        if (!history.ok())
            return history.error();
        const QString name = historyfiles::fileName(day);
        // As with the log: a failure to look at the file may not read as its size, and records
        // after a last line without its end start on a line of their own.
        const FileResult<FileEnd> end = filesystem::fileEnd(history.value() + name);
        if (!end.ok())
            return end.error();
        const QByteArray cleared =
            transactionlog::onLineOfTheirOwn(alreadyRead, end.value().needsLineEnd);
        const LogClearRecord redo{name,
                                  end.value().size,
                                  now.value().device,
                                  now.value().inode,
                                  log.size(),
                                  checksumOf(log),
                                  cleared,
                                  log.sliced(alreadyRead.size())};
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
    return writerlock::run(
        path_, lockWait_,
        [&]() -> FileStatus {
            if (FileStatus failed = recover())
                return failed;
            return work();
        },
        withoutWriteAccess);
}

// Runs with the writer lock held, so whatever is left over belongs to a writer that died.
FileStatus DataFolder::recover() {
    if (FileStatus failed = clearWorkFolder())
        return failed;
    const QString redoPath = filePath(kRedoFile);
    const FileResult<QByteArray> left =
        filesystem::readWholeFile(redoPath, filelimits::kRedoRecord);
    if (left.ok()) {
        const std::optional<RedoRecord> redo = RedoRecord::parse(left.value());
        const std::optional<LogClearRecord> clear =
            redo ? std::nullopt : LogClearRecord::parse(left.value());
        FileResult<Misfit> applied = Misfit();
        if (clear) {
            if (!historyfiles::dayOf(clear->historyFileName))
                return setAside(redoPath,
                                QStringLiteral("it names \"%1\", which is no history file")
                                    .arg(clear->historyFileName));
            applied = applyLogClear(*this, *clear);
        } else if (LogClearRecord::isUnchecked(left.value())) {
            return setAside(redoPath,
                            QStringLiteral("it clears the log in an older form that does not say "
                                           "what the log and the history held, so whether it "
                                           "still fits them cannot be told"));
        } else if (!redo) {
            // A redo record that is not whole was never committed (it is written by rename).
            if (FileStatus failed = filesystem::removeFile(redoPath))
                return failed;
        } else if (!stockname::isSafe(redo->stockFileName)) {
            return setAside(redoPath,
                            QStringLiteral("it names \"%1\", which is no stock file of this folder")
                                .arg(redo->stockFileName));
        } else {
            applied = applyRedo(*this, *redo);
        }
        if (!applied.ok())
            return applied.error();
        if (applied.value())
            return setAside(redoPath, *applied.value());
    } else if (left.error().errorNumber != ENOENT) {
        // A link, pipe or folder in its place was put there by hand: no writer made it. Nor does
        // any writer make a record larger than its limit.
        if (filesystem::isBeyondLimit(left.error()))
            return setAside(redoPath, left.error().reason);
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
// Writers make nothing but plain files there: anything else (a folder, a link, a pipe) was put
// there by hand, would stand in a writer's way for ever (named like its work file) or slow every
// change, and is moved out once, beside the work folder, by a name that says what it was.
// Everything is done through the folders opened once, so no name can lead elsewhere meanwhile.
FileStatus DataFolder::clearWorkFolder() {
    const QString folder = workFolder().chopped(1);
    const FileResult<OpenFolder> data = OpenFolder::open(path_);
    if (!data.ok())
        return FileError::fromErrno(path_, QStringLiteral("change"), data.error().errorNumber);
    const FileResult<OpenFolder> work = data.value().folder(
        QFileInfo(folder).fileName(), filesystem::MakeMissing::No, QStringLiteral("list"));
    if (!work.ok()) {
        const int error = work.error().errorNumber;
        if (error == ENOENT)
            return filesystem::makeFolder(folder);
        // Through a link the work files would be written wherever it points.
        if (error == ELOOP || error == ENOTDIR)
            return setAside(folder, QStringLiteral("it is no folder of the data folder"));
        return work.error();
    }
    const FileResult<QList<OpenFolder::Entry>> entries = work.value().entries();
    if (!entries.ok())
        return entries.error();
    bool setAnyAside = false;
    for (const OpenFolder::Entry& entry : entries.value()) {
        if (entry.type == OpenFolder::Entry::Type::PlainFile) {
            if (FileStatus failed = work.value().remove(entry.name))
                return failed;
            continue;
        }
        // Cut short, so the new name stays within what a file system allows.
        const QString aside =
            QStringLiteral(".work-rejected-") +
            filenames::decode(native(entry.name).left(kAsideNameBytes)) + setAsideWhen();
        if (FileStatus failed = work.value().rename(entry.name, data.value(), aside)) {
            if (failed->errorNumber != ENOENT)
                return FileError::fromErrno(work.value().pathOf(entry.name),
                                            QStringLiteral("set aside"), failed->errorNumber);
            continue;
        }
        setAnyAside = true;
    }
    if (setAnyAside)
        data.value().flush();
    return std::nullopt;
}
