#include "core/sys/folderlock.h"

#include "core/sys/filenames.h"
#include "core/sys/syscalls.h"

#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr off_t kLockedByte = off_t(1) << 30;

}  // namespace

FileResult<FolderLock> FolderLock::take(const OpenFolder& folder, const QString& fileName,
                                        std::chrono::milliseconds wait, const FileError& whenHeld,
                                        const std::function<void()>& waiting) {
    const QString path = folder.pathOf(fileName);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int backoffMs = 1;
    bool toldWaiting = false;
    for (;;) {
        FileResult<filesystem::OpenFile> opened = folder.openFile(fileName, O_RDWR | O_CREAT);
        if (!opened.ok())
            return opened.error();
        if (syscalls::lockByte(opened.value().fd(), kLockedByte) == 0) {
            // The lock is only worth having on the file that stands at the name now: one replaced
            // meanwhile is locked by whoever opened the new one.
            struct stat held {
            }, atName{};
            if (syscalls::fstat(opened.value().fd(), &held) != 0)
                return FileError::fromErrno(path, QStringLiteral("lock"), errno);
            if (syscalls::fstatat(folder.fd(), filenames::encode(fileName), &atName) != 0 &&
                errno != ENOENT)
                return FileError::fromErrno(path, QStringLiteral("lock"), errno);
            if (held.st_dev == atName.st_dev && held.st_ino == atName.st_ino)
                return FolderLock(std::move(opened).value());
            continue;
        }
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR)
            return FileError::fromErrno(path, QStringLiteral("lock"), error);
        if (std::chrono::steady_clock::now() >= deadline)
            return whenHeld;
        if (!toldWaiting && waiting)
            waiting();
        toldWaiting = true;
        QThread::msleep(backoffMs + QRandomGenerator::global()->bounded(backoffMs));
        backoffMs = std::min(backoffMs * 2, 32);
    }
}
