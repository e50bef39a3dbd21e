#include "core/folder/redofile.h"

#include "core/folder/datafolder.h"
#include "core/folder/foldernames.h"
#include "core/sys/filesystem.h"
#include "core/sys/positionedio.h"
#include "core/sys/syscalls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace redofile {

namespace {

// Written or emptied in place only where that can touch nothing else: a plain file with no
// second name (a hard link planted as ".intent" would carry the record into, or empty, the file
// it also names).
bool isAlone(const filesystem::OpenFile& file, bool mustBeEmpty) {
    struct stat status {};
    return syscalls::fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_nlink == 1 && (!mustBeEmpty || status.st_size == 0);
}

}  // namespace

FileStatus commit(const DataFolder& folder, const QByteArray& record) {
    const QString path = folder.filePath(foldernames::kRedo);
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok() || !isAlone(file.value(), true))
        return filesystem::replaceFile(path, record, filesystem::Access::Shared, folder.workFolder());
    FileStatus failed = filesystem::writeAllAt(file.value().fd(), path, record, 0);
    if (!failed && syscalls::fsync(file.value().fd()) != 0)
        failed = FileError::fromErrno(path, QStringLiteral("write"), errno);
    // A record that did not reach the disk whole is taken back, so that no later writer finds it
    // whole in the cache and completes a change its maker was told had failed.
    if (failed)
        syscalls::ftruncate(file.value().fd(), 0);
    return failed;
}

FileStatus markApplied(const DataFolder& folder) {
    const QString path = folder.filePath(foldernames::kRedo);
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok() || !isAlone(file.value(), false))
        return filesystem::removeFile(path, filesystem::RemovalFlush::Later);
    if (syscalls::ftruncate(file.value().fd(), 0) != 0)
        return FileError::fromErrno(path, QStringLiteral("empty"), errno);
    return std::nullopt;
}

}  // namespace redofile
