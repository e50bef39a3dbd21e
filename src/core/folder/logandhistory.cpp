// The members of DataFolder that read the log and the history, and clear the log into the
// history (see datafolder.h).
#include "core/folder/datafolder.h"

#include "core/folder/applyredo.h"
#include "core/folder/historyfiles.h"
#include "core/folder/redofile.h"
#include "core/folder/redorecord.h"
#include "core/record/logrecords.h"
#include "core/sys/filesystem.h"
#include "core/sys/positionedio.h"

#include <algorithm>

bool DataFolder::logExists() {
    return filesystem::exists(filePath(foldernames::kLog));
}

FileResult<QByteArray> DataFolder::readLog() {
    FileResult<QByteArray> log = QByteArray();
    const auto read = [&]() -> FileStatus {
        log = filesystem::readWholeFile(filePath(foldernames::kLog), filelimits::kLog);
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
        const FileResult<QString> history = historyfiles::folderOf(
            path_, filesystem::MakeMissing::No, QStringLiteral("read the history from"));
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
                read.days.append({folder + name, *day, stamp.value().size, {}});
            else
                read.unreadable.append(stamp.error());
        }
        std::sort(read.days.begin(), read.days.end(),
                  [](const HistoryDay& a, const HistoryDay& b) { return a.day < b.day; });
        std::sort(read.laterDays.begin(), read.laterDays.end());
        return std::nullopt;
    };
    const auto readBoth = [&]() -> FileStatus {
        FileResult<QByteArray> log =
            filesystem::readIfExists(filePath(foldernames::kLog), filelimits::kLog);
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

FileResult<QByteArray> DataFolder::readHistoryDay(const HistoryDay& day) const {
    FileResult<QByteArray> bytes = filesystem::readWholeFile(day.path, filelimits::kHistoryDay);
    // What was added after that moment belongs to the log's records read then.
    if (bytes.ok())
        bytes.value().truncate(day.size);
    return bytes;
}

FileStatus DataFolder::clearLog(const QByteArray& alreadyRead, const QDate& day) {
    return withWriterLock([&]() -> FileStatus {
        const FileResult<LogAsFound> now = readLogAsFound(filePath(foldernames::kLog));
        if (!now.ok())
            return now.error();
        const QByteArray& log = now.value().bytes;
        if (!log.startsWith(alreadyRead) || alreadyRead.isEmpty())
            return std::nullopt;  // cleared elsewhere meanwhile, or nothing to clear
        const FileResult<QString> history = historyfiles::folderOf(
            path_, filesystem::MakeMissing::Yes, QStringLiteral("keep the history in"));
        if (!history.ok())
            return history.error();
        const QString name = historyfiles::fileName(day);
        // As with the log: a failure to look at the file may not read as its size, and records
        // after a last line without its end start on a line of their own.
        const FileResult<filesystem::FileEnd> end = filesystem::fileEnd(history.value() + name);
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
        if (FileStatus notCommitted = redofile::commit(*this, redo.serialize()))
            return notCommitted;
        applyLogClear(*this, redo);
        return std::nullopt;
    });
}
