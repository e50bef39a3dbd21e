#include "core/sys/folderlock.h"

#include "core/sys/filenames.h"
#include "core/sys/syscalls.h"

#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

constexpr off_t kLockedByte = off_t(1) << 30;
// Shared-locked by every taker waiting for the lock.
constexpr off_t kWaitingByte = kLockedByte + 1;
// How long at most a taker lets marked waiters go first, one after another.
constexpr std::chrono::milliseconds kWaitersFirst{250};
// A waiter sleeps at most twice this between its tries.
constexpr int kLongestBackoffMs = 4;
// A lock left free this long while a mark stands was not wanted by the marker: a process stopped
// while it waited, or a mark planted by hand, costs each change no more than this.
constexpr std::chrono::milliseconds kFreeButNotTaken{3 * kLongestBackoffMs};

// Lets the takers marked as waiting on `fd`'s file have the lock first: while a mark stands, until
// `until`, or until the lock has stood free longer than a live waiter would leave it. A mark or a
// lock that cannot be looked at is taken as none.
void letWaitersFirst(int fd, std::chrono::steady_clock::time_point until) {
    auto freeSince = std::chrono::steady_clock::now();
    while (syscalls::lockHeldElsewhere(fd, kWaitingByte) == 1) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return;
        if (syscalls::lockHeldElsewhere(fd, kLockedByte) == 1)
            freeSince = now;  // a waiter is in; the next may be waiting behind it
        else if (now - freeSince > kFreeButNotTaken)
            return;
        QThread::msleep(1);
    }
}

}  // namespace

FileResult<FolderLock> FolderLock::take(const OpenFolder& folder, const QString& fileName,
                                        std::chrono::milliseconds wait, const FileError& whenHeld,
                                        const std::function<void()>& waiting) {
    const QString path = folder.pathOf(fileName);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + wait;
    int backoffMs = 1;
    bool toldWaiting = false;
    // This taker's mark while it waits, on a descriptor of its own: closed, when the lock is had
    // or given up, it lets go of the mark.
    std::optional<filesystem::OpenFile> waitMark;
    bool first = true;
    for (;;) {
        FileResult<filesystem::OpenFile> opened = folder.openFile(fileName, O_RDWR | O_CREAT);
        if (!opened.ok())
            return opened.error();
        if (first)
            letWaitersFirst(opened.value().fd(), start + std::min(wait, kWaitersFirst));
        first = false;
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
        if (!waitMark) {
            FileResult<filesystem::OpenFile> mark = folder.openFile(fileName, O_RDWR);
            // Without a mark this taker only waits less politely served.
            if (mark.ok() && syscalls::lockByte(mark.value().fd(), kWaitingByte,
                                                syscalls::LockKind::Shared) == 0)
                waitMark.emplace(std::move(mark).value());
        }
        if (!toldWaiting && waiting)
            waiting();
        toldWaiting = true;
        QThread::msleep(backoffMs + QRandomGenerator::global()->bounded(backoffMs));
        backoffMs = std::min(backoffMs * 2, kLongestBackoffMs);
    }
}
