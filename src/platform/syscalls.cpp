/*
 * Wraps the system calls the program uses so that a fault plan can make one chosen call fail. Each
 * wrapper counts itself in a shared counter. The call whose count equals the plan's failAt fails
 * with the plan's errno, or the whole process is killed there when the plan asks for it. planFault
 * installs a new plan and restarts the counts. Calls that change files are also counted as
 * changes, which changesSincePlan reports. The wrappers for open and openat always add
 * close-on-exec.
 */
#include "platform/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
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
    // The pre-increment makes counting start at 1, so a failAt of 3 fails the third call after
    // planFault. A failAt of zero or below never matches.
    if (++calls != plan.failAt)
        return false;
    // SIGKILL cannot be caught, so the process stops at exactly this call with nothing after it
    // run.
    if (plan.kill)
        ::kill(::getpid(), SIGKILL);
    errno = plan.error;
    return true;
}

// Counts a call that changes a file, then decides as faultHere does.
bool changeFaultHere() {
    // A change is counted even when the plan then makes it fail.
    ++changes;
    return faultHere();
}

}  // namespace

void planFault(const FaultPlan& newPlan) {
    plan = newPlan;
    // Both counts restart, so failAt counts from the first call after this one.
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
    // O_CLOEXEC is added to whatever flags the caller passes.
    return ::open(path.constData(), flags | O_CLOEXEC, mode);
}

int openat(int folderFd, const QByteArray& name, int flags, mode_t mode) {
    if (faultHere())
        return -1;
    return ::openat(folderFd, name.constData(), flags | O_CLOEXEC, mode);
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

ssize_t write(int fd, const char* data, size_t size) {
    // A planned write failure first writes half of the data, for example 3 of 7 bytes, so the file
    // is left partly written. It then reports the plan's errno, which is restored after the
    // partial write.
    if (changeFaultHere()) {
        const int error = errno;
        if (size > 1)
            (void)!::write(fd, data, size / 2);
        errno = error;
        return -1;
    }
    return ::write(fd, data, size);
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
    // A nonzero linkError makes each link call that failAt does not pick fail with that errno,
    // without touching the file system. The call still counts as a change.
    if (plan.linkError != 0) {
        errno = plan.linkError;
        return -1;
    }
    return ::link(from.constData(), to.constData());
}

int unlink(const QByteArray& path) {
    return changeFaultHere() ? -1 : ::unlink(path.constData());
}

int unlinkat(int folderFd, const QByteArray& name, int flags) {
    return changeFaultHere() ? -1 : ::unlinkat(folderFd, name.constData(), flags);
}

int renameat(int fromFolderFd, const QByteArray& from, int toFolderFd, const QByteArray& to) {
    return changeFaultHere()
               ? -1
               : ::renameat(fromFolderFd, from.constData(), toFolderFd, to.constData());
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

std::optional<std::vector<FolderEntry>> readFolder(int folderFd) {
    if (faultHere())
        return std::nullopt;
    // The listing reads through a descriptor of its own, which closedir() closes.
    const int listed = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (listed < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listed);
    // If fdopendir fails, it has not taken the duplicate, so the duplicate is closed here and
    // errno is restored afterwards.
    if (!dir) {
        const int error = errno;
        ::close(listed);
        errno = error;
        return std::nullopt;
    }
    // A duplicate shares the position of the original: start from the first entry.
    ::rewinddir(dir);
    std::vector<FolderEntry> entries;
    // A null return from readdir means either the end of the listing or an error, and only errno
    // tells them apart, so errno is cleared before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            unsigned char type = entry->d_type;
            struct stat st {};
            // When the file system does not report the type, fstatat on the original folder
            // descriptor finds it without following links. If that call fails, the entry stays
            // DT_UNKNOWN.
            if (type == DT_UNKNOWN &&
                ::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = IFTODT(st.st_mode);
            entries.push_back({name, type});
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    // A read error discards the partial listing and reports the error through the saved errno.
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return entries;
}

}  // namespace syscalls
