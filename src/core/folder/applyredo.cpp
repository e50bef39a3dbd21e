#include "core/folder/applyredo.h"

#include "core/folder/datafolder.h"
#include "core/folder/foldernames.h"
#include "core/folder/historyfiles.h"
#include "core/folder/redofile.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

using filesystem::Misfit;

namespace {

FileResult<Misfit> applyLogRecord(const DataFolder& folder, const RedoRecord& redo) {
    if (redo.logRecord.isEmpty())
        return Misfit();
    return filesystem::putAt(folder.filePath(foldernames::kLog), foldernames::kLog, redo.logRecord,
                             redo.logOffset);
}

FileStatus emptyInPlace(const QString& path) {
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok())
        return file.error();
    if (syscalls::ftruncate(file.value().fd(), 0) != 0 || syscalls::fsync(file.value().fd()) != 0)
        return FileError::fromErrno(path, QStringLiteral("empty"), errno);
    return std::nullopt;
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

}  // namespace

FileResult<LogAsFound> readLogAsFound(const QString& logPath) {
    const FileResult<QByteArray> bytes = filesystem::readIfExists(logPath, filelimits::kLog);
    if (!bytes.ok())
        return bytes.error();
    struct stat st {};
    if (syscalls::lstat(filenames::encode(logPath), &st) != 0) {
        if (errno != ENOENT)
            return FileError::fromErrno(logPath, QStringLiteral("read"), errno);
        return LogAsFound{bytes.value()};
    }
    return LogAsFound{bytes.value(), true, quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray checksumOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Applied only where the log still stands as the clearing found it, or holds just what the
// clearing leaves in it (so the records went into the history before); and where the history file
// holds what it held then, and none, some or all of the records after that.
FileResult<Misfit> applyLogClear(const DataFolder& folder, const LogClearRecord& redo) {
    const QString logPath = folder.filePath(foldernames::kLog);
    const FileResult<LogAsFound> log = readLogAsFound(logPath);
    if (!log.ok())
        return log.error();
    const Misfit changed = logChangedSince(log.value(), redo);
    if (changed && log.value().bytes != redo.logRest)
        return Misfit(QStringLiteral("the log \"%1\" is no longer as the redo record found it "
                                     "(%2), nor as the record leaves it")
                          .arg(foldernames::kLog, *changed));
    const FileResult<QString> history = historyfiles::folderOf(
        folder.path(), filesystem::MakeMissing::Yes, QStringLiteral("keep the history in"));
    if (!history.ok())
        return history.error();
    const QString historyPath = history.value() + redo.historyFileName;
    const FileResult<Misfit> put =
        filesystem::putAt(historyPath, foldernames::kHistory + u'/' + redo.historyFileName,
                          redo.cleared, redo.historyOffset);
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
    if (FileStatus failed = filesystem::removeFile(folder.filePath(foldernames::kRedo)))
        return *failed;
    return Misfit();
}

// The log record goes first: only the log can tell whether the record still fits (a copy of an
// old record put back finds the records added since), and nothing may be changed before that is
// known. And where the record makes the log (one removed by hand), the log's new name is only on
// the disk once the data folder is flushed, which replacing or removing the stock file does; done
// the other way round, a power cut could keep the removal of the redo record and lose the log
// with the record.
//
// The record is then emptied, not flushed (see redofile.h): the log and the stock file are on the
// disk by then.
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
    if (FileStatus failed = redofile::markApplied(folder))
        return *failed;
    return Misfit();
}
