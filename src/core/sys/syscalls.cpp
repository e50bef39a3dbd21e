/*
 * Wraps each system call the program makes, so that a test can make one chosen call fail, or kill
 * the process at it, and a recorder can be told every change that succeeded. faultHere counts
 * every call, and separately the calls of the planned kind. When the count of aimed calls reaches
 * the plan's failAt, that call fails with the plan's errno instead of running. Calls that change
 * files also count as changes. Where a recorder is set, told describes the operation from the
 * paths as they stood before the call and records it only once the call has succeeded.
 */
#include "core/sys/syscalls.h"

#include "core/sys/recordedpaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace syscalls {
namespace {

// Listings read files on two threads at once: the count is shared.
FaultPlan plan;
// Restarted by planFault and read back by the *SincePlan functions.
std::atomic<long> calls = 0;
std::atomic<long> changes = 0;
// The calls of the kind the plan aims at, which decide where it fails.
std::atomic<long> aimedAt = 0;

// Whether this call is the one to fail; kills the process there when the plan says so.
thread_local bool uncountedHere = false;

bool faultHere(Call call) {
    // Inside an Uncounted scope on this thread nothing is counted and nothing fails.
    if (uncountedHere)
        return false;
    ++calls;
    // aimedAt grows only for calls of the planned kind (or for every call with Call::Any), so
    // failAt 3 with only Rename fails the third rename, whatever other calls came between.
    if ((plan.only != Call::Any && plan.only != call) || ++aimedAt != plan.failAt)
        return false;
    // SIGKILL cannot be caught, so nothing more of this call or the program runs: a crash at
    // exactly this call.
    if (plan.kill)
        ::kill(::getpid(), SIGKILL);
    errno = plan.error;
    return true;
}

// Counts a call that changes a file, then decides as faultHere does.
bool changeFaultHere(Call call) {
    // A change made inside an Uncounted scope is not counted, and faultHere then skips it as well.
    if (!uncountedHere)
        ++changes;
    return faultHere(call);
}

std::atomic<Recorder*> recorder = nullptr;

using recordedpaths::absolute;
using recordedpaths::pathAt;
using recordedpaths::pathOf;

// Runs `call` (which fails with -1) and, where a recorder listens and the call succeeded, tells
// it what `describe` made of the paths as they stood before the call.
template <typename Call, typename Describe>
auto told(Call call, Describe describe) {
    // Loaded once, so describing and recording use the same listener even if setRecorder runs
    // meanwhile.
    Recorder* const listener = recorder.load();
    if (!listener)
        return call();
    // Described before the call: after a rename or removal the old path can no longer be looked
    // up, and an open must know whether its file already stood.
    const std::optional<Operation> operation = describe();
    const auto result = call();
    // Failed calls, and calls with nothing to tell, are not recorded.
    if (result != -1 && operation)
        listener->record(*operation);
    return result;
}

std::optional<Operation> described(Operation::Kind kind, QByteArray path, QByteArray target = {},
                                   qint64 offset = 0) {
    return Operation{kind, std::move(path), std::move(target), offset, {}};
}

// Opening makes a file only where none stood; emptying one is told as cutting it to nothing.
std::optional<Operation> openingOf(QByteArray path, int flags, bool existed) {
    // O_CREAT on a name that already stood makes nothing, and a read-only open with O_TRUNC is not
    // told as a change.
    if ((flags & O_CREAT) && !existed)
        return described(Operation::Kind::CreateFile, std::move(path));
    if ((flags & O_TRUNC) && existed && (flags & O_ACCMODE) != O_RDONLY)
        return described(Operation::Kind::Truncate, std::move(path));
    return std::nullopt;
}

// Tells of `n` bytes of `data` written at the descriptor's offset before the write.
void tellWritten(int fd, const char* data, ssize_t n, off_t offset) {
    // A failed or empty write (n of -1 or 0) tells nothing.
    if (Recorder* const listener = recorder.load(); listener && n > 0)
        listener->record({Operation::Kind::Write,
                          pathOf(fd),
                          {},
                          qint64(offset),
                          QByteArray(data, qsizetype(n))});
}

}  // namespace

void setRecorder(Recorder* newRecorder) {
    // A null pointer stops recording; nothing here deletes the recorder.
    recorder = newRecorder;
}

// The outer state is kept so that nested scopes restore it when they end.
Uncounted::Uncounted() : outer_(uncountedHere) {
    uncountedHere = true;
}

Uncounted::~Uncounted() {
    uncountedHere = outer_;
}

void planFault(const FaultPlan& newPlan) {
    // All three counters restart, so failAt counts from the first call after the plan.
    plan = newPlan;
    calls = 0;
    changes = 0;
    aimedAt = 0;
}

long changesSincePlan() {
    return changes;
}

long callsSincePlan() {
    return calls;
}

long aimedCallsSincePlan() {
    return aimedAt;
}

int open(const QByteArray& path, int flags, mode_t mode) {
    if (faultHere(Call::Open))
        return -1;
    // O_CLOEXEC is always added, so the descriptor is closed in any program this process executes.
    return told([&] { return ::open(path.constData(), flags | O_CLOEXEC, mode); },
                [&] {
                    struct stat st {};
                    // lstat, not stat: a link standing at the path counts as existing even if it
                    // points nowhere.
                    return openingOf(absolute(path), flags, ::lstat(path.constData(), &st) == 0);
                });
}

ssize_t pread(int fd, char* buffer, size_t size, off_t offset) {
    if (faultHere(Call::Pread))
        return -1;
    return ::pread(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const char* data, size_t size, off_t offset) {
    // A planned write failure first writes half of the bytes, as a crash can leave a torn write:
    // 10 bytes put 5 down, then the planned errno is reported.
    if (changeFaultHere(Call::Pwrite)) {
        // The planned errno is kept, since the half write may change errno.
        const int error = errno;
        if (size > 1)
            (void)!::pwrite(fd, data, size / 2, offset);
        errno = error;
        return -1;
    }
    const ssize_t n = ::pwrite(fd, data, size, offset);
    // Told at the offset it was asked for; pwrite does not move the descriptor's own offset.
    tellWritten(fd, data, n, offset);
    return n;
}

int fsync(int fd) {
    if (faultHere(Call::Fsync))
        return -1;
    return told([&] { return ::fsync(fd); },
                [&] {
                    struct stat st {};
                    // A folder's descriptor is told as flushing its entries, any other as flushing
                    // a file's content.
                    return described(::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)
                                         ? Operation::Kind::FlushFolder
                                         : Operation::Kind::FlushFile,
                                     pathOf(fd));
                });
}

int ftruncate(int fd, off_t length) {
    if (changeFaultHere(Call::Ftruncate))
        return -1;
    return told([&] { return ::ftruncate(fd, length); },
                [&] { return described(Operation::Kind::Truncate, pathOf(fd), {}, length); });
}

int rename(const QByteArray& from, const QByteArray& to) {
    if (changeFaultHere(Call::Rename))
        return -1;
    return told([&] { return ::rename(from.constData(), to.constData()); },
                [&] { return described(Operation::Kind::Rename, absolute(from), absolute(to)); });
}

int link(const QByteArray& from, const QByteArray& to) {
    if (changeFaultHere(Call::Link))
        return -1;
    // A link error in the plan fails each link call on its own, whatever the counts, without
    // running it.
    if (plan.linkError != 0) {
        errno = plan.linkError;
        return -1;
    }
    return told([&] { return ::link(from.constData(), to.constData()); },
                [&] { return described(Operation::Kind::Link, absolute(from), absolute(to)); });
}

int unlink(const QByteArray& path) {
    if (changeFaultHere(Call::Unlink))
        return -1;
    return told([&] { return ::unlink(path.constData()); },
                [&] { return described(Operation::Kind::Remove, absolute(path)); });
}

int mkdir(const QByteArray& path, mode_t mode) {
    if (changeFaultHere(Call::Mkdir))
        return -1;
    return told([&] { return ::mkdir(path.constData(), mode); },
                [&] { return described(Operation::Kind::MakeFolder, absolute(path)); });
}

int fstat(int fd, struct stat* status) {
    return faultHere(Call::Fstat) ? -1 : ::fstat(fd, status);
}

int lstat(const QByteArray& path, struct stat* status) {
    return faultHere(Call::Lstat) ? -1 : ::lstat(path.constData(), status);
}

int openat(int dirFd, const QByteArray& name, int flags, mode_t mode) {
    // An openat that can create or empty a file counts as a change; any other counts only as a
    // call.
    if ((flags & (O_CREAT | O_TRUNC)) ? changeFaultHere(Call::Openat) : faultHere(Call::Openat))
        return -1;
    return told([&] { return ::openat(dirFd, name.constData(), flags | O_CLOEXEC, mode); },
                [&] {
                    struct stat st {};
                    return openingOf(
                        pathAt(dirFd, name), flags,
                        ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0);
                });
}

int mkdirat(int dirFd, const QByteArray& name, mode_t mode) {
    if (changeFaultHere(Call::Mkdirat))
        return -1;
    return told([&] { return ::mkdirat(dirFd, name.constData(), mode); },
                [&] { return described(Operation::Kind::MakeFolder, pathAt(dirFd, name)); });
}

int renameat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to) {
    if (changeFaultHere(Call::Renameat))
        return -1;
    return told([&] { return ::renameat(fromDirFd, from.constData(), toDirFd, to.constData()); },
                [&] {
                    return described(Operation::Kind::Rename, pathAt(fromDirFd, from),
                                     pathAt(toDirFd, to));
                });
}

int linkat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to) {
    if (changeFaultHere(Call::Linkat))
        return -1;
    if (plan.linkError != 0) {
        errno = plan.linkError;
        return -1;
    }
    return told([&] { return ::linkat(fromDirFd, from.constData(), toDirFd, to.constData(), 0); },
                [&] {
                    return described(Operation::Kind::Link, pathAt(fromDirFd, from),
                                     pathAt(toDirFd, to));
                });
}

int unlinkat(int dirFd, const QByteArray& name, int flags) {
    if (changeFaultHere(Call::Unlinkat))
        return -1;
    return told([&] { return ::unlinkat(dirFd, name.constData(), flags); },
                [&] {
                    return described((flags & AT_REMOVEDIR) ? Operation::Kind::RemoveFolder
                                                            : Operation::Kind::Remove,
                                     pathAt(dirFd, name));
                });
}

int fstatat(int dirFd, const QByteArray& name, struct stat* status) {
    if (faultHere(Call::Fstatat))
        return -1;
    // Never follows a link, so a caller sees a link as itself.
    return ::fstatat(dirFd, name.constData(), status, AT_SYMLINK_NOFOLLOW);
}

int readFolder(int dirFd, const std::function<void(const char* name, unsigned char type)>& each) {
    if (faultHere(Call::ReadFolder))
        return -1;
    // The listing gets a descriptor of its own: closedir closes it, and the caller's stays open.
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    // fdopendir takes over `own`; the duplicate shares its offset with the caller's descriptor,
    // which is why the listing is rewound to its start.
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        errno = error;
        return -1;
    }
    ::rewinddir(dir);
    // errno is cleared before each readdir, because readdir returns null both at the end and on
    // failure, and only errno tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // "." and ".." are dropped here, so no caller sees them.
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            each(name, entry->d_type);
        errno = 0;
    }
    // The last readdir's error is kept across closedir, which may set errno itself.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0 ? 0 : -1;
}

int syncfs(int fd) {
    if (faultHere(Call::Syncfs))
        return -1;
    return told([&] { return ::syncfs(fd); },
                [&] { return described(Operation::Kind::FlushAll, pathOf(fd)); });
}

int anonymousFile(const char* name) {
    // The anonymous file lives in memory; it is counted as a call but not told to the recorder.
    return faultHere(Call::AnonymousFile) ? -1 : ::memfd_create(name, MFD_CLOEXEC);
}

int touch(int fd) {
    // futimens with null sets both of the file's times to now; counted as a change but not told to
    // the recorder.
    return changeFaultHere(Call::Touch) ? -1 : ::futimens(fd, nullptr);
}

ssize_t copyFileRange(int fromFd, off_t& fromOffset, int toFd, off_t& toOffset, size_t size) {
    if (changeFaultHere(Call::CopyFileRange))
        return -1;
    // copy_file_range moves both offsets on by the `n` bytes it copied.
    const ssize_t n = ::copy_file_range(fromFd, &fromOffset, toFd, &toOffset, size, 0);
    // Told as the bytes it wrote, read back from where they came from.
    if (n > 0 && recorder.load()) {
        QByteArray copied(n, Qt::Uninitialized);
        // Both offsets have already moved on by `n`, so the copied bytes start at fromOffset - n
        // and were written at toOffset - n; a short read back tells nothing.
        if (::pread(fromFd, copied.data(), size_t(n), fromOffset - n) == n)
            tellWritten(toFd, copied.constData(), n, toOffset - n);
    }
    return n;
}

// A lock of `type` on the one byte at `offset`.
struct flock byteAt(off_t offset, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    return lock;
}

int lockByte(int fd, off_t offset, LockKind kind) {
    if (faultHere(Call::LockByte))
        return -1;
    struct flock lock = byteAt(offset, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
    // An open-file-description lock that does not wait: a conflicting lock held through another
    // open of the file fails the call at once.
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

// No fault point: a look that fails is taken as no lock held, which changes nothing a test of
// failures could see, and counting it would move every later point of a change.
int lockHeldElsewhere(int fd, off_t offset) {
    struct flock lock = byteAt(offset, F_WRLCK);
    // F_OFD_GETLK overwrites `lock` with a lock that would conflict, or sets its type to F_UNLCK
    // when none would: 0 means free, 1 held.
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return -1;
    return lock.l_type == F_UNLCK ? 0 : 1;
}

int stat(const QByteArray& path, struct stat* status) {
    return faultHere(Call::Stat) ? -1 : ::stat(path.constData(), status);
}

int statfs(const QByteArray& path, struct statfs* status) {
    return faultHere(Call::Statfs) ? -1 : ::statfs(path.constData(), status);
}

int realPath(const QByteArray& path, QByteArray& resolved) {
    if (faultHere(Call::RealPath))
        return -1;
    char buffer[PATH_MAX];
    // realpath follows every link, the last name included.
    if (!::realpath(path.constData(), buffer))
        return -1;
    resolved = QByteArray(buffer);
    return 0;
}

int chmod(const QByteArray& path, mode_t mode) {
    return changeFaultHere(Call::Chmod) ? -1 : ::chmod(path.constData(), mode);
}

int closeWritten(int fd) {
    // A planned failure still closes the descriptor, so it is released either way, and the planned
    // errno is what the caller sees.
    if (faultHere(Call::Close)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

}  // namespace syscalls
