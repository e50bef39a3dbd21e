#include "core/folder/writerlock.h"

#include "core/folder/foldernames.h"
#include "core/sys/folderlock.h"
#include "core/sys/openfolder.h"

#include <cerrno>

namespace writerlock {
namespace {

FileError inUse(const QString& folder) {
    return FileError{FileError::Kind::InUse, folder, QStringLiteral("change"),
                     QStringLiteral("another workstation is changing the data folder"),
                     EWOULDBLOCK};
}

}  // namespace

FileStatus run(const QString& folder, std::chrono::milliseconds wait,
               const std::function<FileStatus()>& work,
               const std::function<FileStatus()>& withoutWriteAccess) {
    const FileResult<OpenFolder> opened = OpenFolder::open(folder);
    if (!opened.ok())
        return FileError::fromErrno(folder, QStringLiteral("change"), opened.error().errorNumber);
    const FileResult<FolderLock> lock =
        FolderLock::take(opened.value(), foldernames::kWriterLock, wait, inUse(folder));
    if (!lock.ok()) {
        const FileError& failed = lock.error();
        if (withoutWriteAccess && (failed.errorNumber == EACCES || failed.errorNumber == EROFS ||
                                   failed.errorNumber == EPERM))
            return withoutWriteAccess();
        // Something other than a plain file in its place is named as what it is; a failure of the
        // system is one of the folder as a whole.
        if (failed.kind == FileError::Kind::InUse || filesystem::isNotPlainFile(failed))
            return failed;
        return FileError::fromErrno(folder, QStringLiteral("change"), failed.errorNumber);
    }
    return work();  // the lock goes with the descriptor, closed on return
}

}  // namespace writerlock
