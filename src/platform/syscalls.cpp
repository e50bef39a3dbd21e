#include "platform/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace syscalls {
namespace {

// Listings read files on two threads at once: the count is shared.
FaultPlan plan;
std::atomic<long> calls = 0;
std::atomic<long> changes = 0;

// Whether this call is the one to fail; kills the process there when the plan says so.
bool faultHere() {
    if (++calls != plan.failAt)
        return false;
    if (plan.kill)
        ::kill(::getpid(), SIGKILL);
    errno = plan.error;
    return true;
}

// Counts a call that changes a file, then decides as faultHere does.
bool changeFaultHere() {
    ++changes;
    return faultHere();
}

}  // namespace

void planFault(const FaultPlan& newPlan) {
    plan = newPlan;
    calls = 0;
    changes = 0;
}

long changesSincePlan() {
    return changes;
}

long callsSincePlan() {
    return calls;
}

int open(const QByteArray& path, int flags, mode_t mode) {
    if (faultHere())
        return -1;
    return ::open(path.constData(), flags | O_CLOEXEC, mode);
}

ssize_t read(int fd, char* buffer, size_t size) {
    if (faultHere())
        return -1;
    return ::read(fd, buffer, size);
}

ssize_t pread(int fd, char* buffer, size_t size, off_t offset) {
    if (faultHere())
        return -1;
    return ::pread(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const char* data, size_t size, off_t offset) {
    if (changeFaultHere()) {
        const int error = errno;
        if (size > 1)
            (void)!::pwrite(fd, data, size / 2, offset);
        errno = error;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

int fsync(int fd) {
    return faultHere() ? -1 : ::fsync(fd);
}

int ftruncate(int fd, off_t length) {
    return changeFaultHere() ? -1 : ::ftruncate(fd, length);
}

int rename(const QByteArray& from, const QByteArray& to) {
    return changeFaultHere() ? -1 : ::rename(from.constData(), to.constData());
}

int link(const QByteArray& from, const QByteArray& to) {
    if (changeFaultHere())
        return -1;
    if (plan.linkError != 0) {
        errno = plan.linkError;
        return -1;
    }
    return ::link(from.constData(), to.constData());
}

int unlink(const QByteArray& path) {
    return changeFaultHere() ? -1 : ::unlink(path.constData());
}

int mkdir(const QByteArray& path, mode_t mode) {
    return changeFaultHere() ? -1 : ::mkdir(path.constData(), mode);
}

int fstat(int fd, struct stat* status) {
    return faultHere() ? -1 : ::fstat(fd, status);
}

int lstat(const QByteArray& path, struct stat* status) {
    return faultHere() ? -1 : ::lstat(path.constData(), status);
}

int openat(int dirFd, const QByteArray& name, int flags, mode_t mode) {
    if ((flags & (O_CREAT | O_TRUNC)) ? changeFaultHere() : faultHere())
        return -1;
    return ::openat(dirFd, name.constData(), flags | O_CLOEXEC, mode);
}

int mkdirat(int dirFd, const QByteArray& name, mode_t mode) {
    return changeFaultHere() ? -1 : ::mkdirat(dirFd, name.constData(), mode);
}

int renameat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to) {
    return changeFaultHere() ? -1 : ::renameat(fromDirFd, from.constData(), toDirFd, to.constData());
}

int linkat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to) {
    if (changeFaultHere())
        return -1;
    if (plan.linkError != 0) {
        errno = plan.linkError;
        return -1;
    }
    return ::linkat(fromDirFd, from.constData(), toDirFd, to.constData(), 0);
}

int unlinkat(int dirFd, const QByteArray& name, int flags) {
    return changeFaultHere() ? -1 : ::unlinkat(dirFd, name.constData(), flags);
}

int fstatat(int dirFd, const QByteArray& name, struct stat* status) {
    return faultHere() ? -1 : ::fstatat(dirFd, name.constData(), status, AT_SYMLINK_NOFOLLOW);
}

int readFolder(int dirFd, QList<FolderEntry>& entries) {
    if (faultHere())
        return -1;
    // The listing gets a descriptor of its own: closedir closes it, and the caller's stays open.
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        errno = error;
        return -1;
    }
    ::rewinddir(dir);
    entries.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            entries.append({name, entry->d_type});
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0 ? 0 : -1;
}

int syncfs(int fd) {
    return faultHere() ? -1 : ::syncfs(fd);
}

int touch(int fd) {
    return changeFaultHere() ? -1 : ::futimens(fd, nullptr);
}

ssize_t copyFileRange(int fromFd, off_t& fromOffset, int toFd, off_t& toOffset, size_t size) {
    if (changeFaultHere())
        return -1;
    return ::copy_file_range(fromFd, &fromOffset, toFd, &toOffset, size, 0);
}

int lockByte(int fd, off_t offset) {
    if (faultHere())
        return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace syscalls
