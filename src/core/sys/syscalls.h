#pragma once

#include <QByteArray>
#include <QList>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

struct statfs;

// Every system call through which the program reads or changes a file passes through here, so
// that a test can make the Nth of them fail, or kill the process at it, and then check what the
// files hold. Outside such a test these are the plain calls.
namespace syscalls {

int open(const QByteArray& path, int flags, mode_t mode = 0666);
ssize_t pread(int fd, char* buffer, size_t size, off_t offset);
// An injected failure of a write is a torn write: half of the bytes land, then the error.
ssize_t pwrite(int fd, const char* data, size_t size, off_t offset);
int fsync(int fd);
int ftruncate(int fd, off_t length);
int rename(const QByteArray& from, const QByteArray& to);
int link(const QByteArray& from, const QByteArray& to);
int unlink(const QByteArray& path);
int mkdir(const QByteArray& path, mode_t mode = 0777);
// The size, type and times of a file: a failure here is an error, never a size of 0.
int fstat(int fd, struct stat* status);
// Of the name itself: a symbolic link is described, not followed.
int lstat(const QByteArray& path, struct stat* status);

// The same, relative to an opened folder, so that a name is looked up in the folder that was
// opened and checked, not in whatever a path leads to by the time it is used.
int openat(int dirFd, const QByteArray& name, int flags, mode_t mode = 0666);
int mkdirat(int dirFd, const QByteArray& name, mode_t mode = 0777);
int renameat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to);
// Never follows a link: a link is linked as itself.
int linkat(int fromDirFd, const QByteArray& from, int toDirFd, const QByteArray& to);
int unlinkat(int dirFd, const QByteArray& name, int flags);
// Of the name itself, as lstat.
int fstatat(int dirFd, const QByteArray& name, struct stat* status);

// Calls `each` with the name and the type the folder gives (DT_UNKNOWN where it gives none) of
// every entry of an opened folder but "." and "..", as they are read, without copying the name.
// A listing that breaks off midway is a failure (-1, errno), whatever `each` was given before.
int readFolder(int dirFd, const std::function<void(const char* name, unsigned char type)>& each);

// Flushes every file and folder of the file system holding `fd`.
int syncfs(int fd);
// Sets the file's times to the file system's own "now", which a share takes from its server.
int touch(int fd);
// Copies up to `size` bytes from `fromOffset` of `fromFd` to `toOffset` of `toFd`, in the kernel
// where it can (a reflink, a server-side copy), moving both offsets on; returns the bytes copied,
// 0 at the end of `fromFd`.
ssize_t copyFileRange(int fromFd, off_t& fromOffset, int toFd, off_t& toOffset, size_t size);
// A file in memory with no name in any folder (memfd), for a library that can only write to a
// path: it is given "/proc/self/fd/N". Closed on exec.
int anonymousFile(const char* name);
// Takes an open-file-description lock of one byte at `offset`, exclusive or shared, without
// waiting.
enum class LockKind { Exclusive, Shared };
int lockByte(int fd, off_t offset, LockKind kind = LockKind::Exclusive);
// Whether another open file holds a lock on the byte at `offset` that an exclusive lock through
// `fd` would meet: 1 if so, 0 if not, -1 on failure.
int lockHeldElsewhere(int fd, off_t offset);

// The calls a fault plan can aim at, one for each call of the seam; Any aims at all of them.
enum class Call {
    Any,
    Open,
    Pread,
    Pwrite,
    Fsync,
    Ftruncate,
    Rename,
    Link,
    Unlink,
    Mkdir,
    Fstat,
    Lstat,
    Openat,
    Mkdirat,
    Renameat,
    Linkat,
    Unlinkat,
    Fstatat,
    ReadFolder,
    Syncfs,
    Touch,
    CopyFileRange,
    LockByte,
    Stat,
    Statfs,
    RealPath,
    Chmod,
    Close,
    AnonymousFile,
};

// Test seam: from now on, the `failAt`-th call (counting from 1) fails with `error`, or kills
// the process when `kill` is set. A `failAt` of 0 injects nothing.
struct FaultPlan {
    long failAt = 0;
    int error = 0;
    bool kill = false;
    // Every link() fails with this error, as on a file system without hard links; 0: none do.
    int linkError = 0;
    // Only the calls of this kind count towards `failAt`, so a test can fail the first lock or
    // the third removal wherever it falls among the other calls.
    Call only = Call::Any;
};
void planFault(const FaultPlan& plan);
// While one stands, the calls of its thread are neither counted by a plan nor failed by it: a
// thread that works beside the user at moments the scheduler picks (rebuilding the index of
// stock file names) would otherwise move every planned failure by a few calls.
class Uncounted {
public:
    Uncounted();
    ~Uncounted();
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

private:
    bool outer_;
};
// How many calls have passed since the last plan, and how many of them changed a file (wrote,
// renamed, linked, removed, truncated or made one).
long callsSincePlan();
long changesSincePlan();
// How many of them were of the kind the plan aims at (all of them when it aims at any).
long aimedCallsSincePlan();

// Test seam: a recorder is told of every call that changed a file or a folder, or flushed one,
// once it has succeeded, with the absolute paths it acted on as they stood at that moment, so a
// test can work out every state of the disk a power cut could leave. Outside such a test none is
// set and nothing is looked up. Setting a file's times is not told: no state depends on it.
struct Operation {
    enum class Kind {
        CreateFile,  // an empty file made where no entry stood
        MakeFolder,
        Write,         // `bytes` put at `offset` of the file
        Truncate,      // the file cut or extended to `offset` bytes
        Rename,        // `path` to `target`, replacing a file that stood there
        Link,          // `target` made a second name of the file `path`
        Remove,        // the entry `path`, which is no folder
        RemoveFolder,  // the empty folder `path`
        FlushFile,     // the data of the file `path`
        FlushFolder,   // the entries of the folder `path`
        FlushAll,      // every file and folder of the file system
    };
    Kind kind;
    QByteArray path;
    QByteArray target;
    qint64 offset = 0;
    QByteArray bytes;
};
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void record(const Operation& operation) = 0;
};
// Null stops recording.
void setRecorder(Recorder* recorder);

// Of the name, following links, as the path is used: a folder a link leads to is that folder.
int stat(const QByteArray& path, struct stat* status);
// The file system holding `path`: its type and sizes.
int statfs(const QByteArray& path, struct statfs* status);
// `path` absolute, with every link and "." or ".." resolved; it must stand.
int realPath(const QByteArray& path, QByteArray& resolved);
// Sets who may read and change the file. Not told to a recorder: no state of its bytes depends
// on it.
int chmod(const QByteArray& path, mode_t mode);
// Closes a file written to, where the close may report what writing back failed to store (network
// file systems report write-back errors here). Other descriptors close with ::close.
int closeWritten(int fd);

}  // namespace syscalls
