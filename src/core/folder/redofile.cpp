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
        return filesystem::replaceFile(path, record, filesystem::Access::Shared,
                                       folder.workFolder());
    const int fd = file.value().fd();
    if (FileStatus failed = filesystem::writeAllAt(fd, path, record, 0)) {
        // Not whole, so never applied; taken back all the same, to leave the file as it was.
        syscalls::ftruncate(fd, 0);
        return failed;
    }
    if (syscalls::fsync(fd) == 0)
        return std::nullopt;
    const FileError notFlushed = FileError::fromErrno(path, QStringLiteral("write"), errno);
    // The whole record may be in the cache, or reach the disk later, so it is taken back, and
    // that flushed, before the failure is told: otherwise the next writer would complete a change
    // its maker was told had failed. A whole record that cannot be taken back stands, as one
    // renamed into place stands where its folder cannot be flushed: the change goes on as made.
    if (syscalls::ftruncate(fd, 0) == 0 && syscalls::fsync(fd) == 0)
        return notFlushed;
    return std::nullopt;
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
