#include "core/folder/recovery.h"

#include "core/folder/applyredo.h"
#include "core/folder/datafolder.h"
#include "core/folder/foldernames.h"
#include "core/folder/historyfiles.h"
#include "core/folder/setaside.h"
#include "core/folder/stockname.h"
#include "core/sys/filesystem.h"
#include "core/sys/openfolder.h"

#include <cerrno>

using filesystem::Misfit;

FileStatus recover(const DataFolder& folder) {
    const FileResult<OpenFolder> data = OpenFolder::open(folder.path());
    if (!data.ok())
        return FileError::fromErrno(folder.path(), QStringLiteral("change"),
                                    data.error().errorNumber);
    if (FileStatus failed = clearWorkFolder(data.value()))
        return failed;
    const auto setRedoAside = [&](const QString& why) {
        return setAside(data.value(), foldernames::kRedo, why);
    };
    const QString redoPath = folder.filePath(foldernames::kRedo);
    const FileResult<QByteArray> left =
        filesystem::readWholeFile(redoPath, filelimits::kRedoRecord);
    // An empty record is what a change leaves once applied: nothing is committed.
    if (left.ok() && left.value().isEmpty())
        return std::nullopt;
    if (left.ok()) {
        const std::optional<RedoRecord> redo = RedoRecord::parse(left.value());
        const std::optional<LogClearRecord> clear =
            redo ? std::nullopt : LogClearRecord::parse(left.value());
        FileResult<Misfit> applied = Misfit();
        if (clear) {
            if (!historyfiles::dayOf(clear->historyFileName))
                return setRedoAside(QStringLiteral("it names \"%1\", which is no history file")
                                        .arg(clear->historyFileName));
            applied = applyLogClear(folder, *clear);
        } else if (LogClearRecord::isUnchecked(left.value())) {
            return setRedoAside(
                QStringLiteral("it clears the log in an older form that does not "
                               "say what the log and the history held, so "
                               "whether it still fits them cannot be told"));
        } else if (!redo) {
            // A redo record that is not whole was never committed: a record made new is renamed
            // into place whole, and one written in place is only committed once it is flushed.
            if (FileStatus failed = filesystem::removeFile(redoPath))
                return failed;
        } else if (!stockname::isSafe(redo->stockFileName)) {
            return setRedoAside(
                QStringLiteral("it names \"%1\", which is no stock file of this folder")
                    .arg(redo->stockFileName));
        } else {
            applied = applyRedo(folder, *redo);
        }
        if (!applied.ok())
            return applied.error();
        if (applied.value())
            return setRedoAside(*applied.value());
    } else if (left.error().errorNumber != ENOENT) {
        // A link, pipe or folder in its place was put there by hand: no writer made it. Nor does
        // any writer make a record larger than its limit.
        if (filesystem::isBeyondLimit(left.error()))
            return setRedoAside(left.error().reason);
        const FileResult<filesystem::EntryType> type = filesystem::entryType(redoPath);
        if (type.ok() && type.value() != filesystem::EntryType::PlainFile &&
            type.value() != filesystem::EntryType::Missing)
            return setRedoAside(left.error().reason);
        return left.error();
    }
    return std::nullopt;
}
