#include "core/folder/datafolder.h"

#include "core/folder/applyredo.h"
#include "core/folder/recovery.h"
#include "core/folder/redofile.h"
#include "core/folder/redorecord.h"
#include "core/folder/stockname.h"
#include "core/folder/writerlock.h"
#include "core/record/logrecords.h"
#include "core/sys/filesystem.h"
#include "core/sys/positionedio.h"

namespace {

QString withSlash(QString path) {
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

}  // namespace

DataFolder::DataFolder(const QString& path) : path_(withSlash(path)), index_(path_) {}

FileStatus DataFolder::withWriterLock(const std::function<FileStatus()>& work,
                                      const std::function<FileStatus()>& withoutWriteAccess) {
    return writerlock::run(
        path_, lockWait_,
        [&]() -> FileStatus {
            if (FileStatus failed = recover(*this))
                return failed;
            return work();
        },
        withoutWriteAccess);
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
    return found.isEmpty() ? stockname::newFileName(name) : found.first();
}

FileResult<DataFolder::Outcome> DataFolder::commitChange(const QString& code,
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
        const FileResult<filesystem::FileEnd> end =
            filesystem::fileEnd(filePath(foldernames::kLog));
        if (!end.ok())
            return end.error();
        const QByteArray record =
            transactionlog::onLineOfTheirOwn(change->logRecord, end.value().needsLineEnd);
        const RedoRecord redo{fileName.value(), change->stockContent.isEmpty(),
                              change->stockContent, end.value().size, record};
        // The commit point: before it nothing has changed, after it the change stands.
        if (FileStatus notCommitted = redofile::commit(*this, redo.serialize()))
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
