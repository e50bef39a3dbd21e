#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <vector>

// Every system call through which the program reads or changes a file passes through here, so
// that a test can make the Nth of them fail, or kill the process at it, and then check what the
// files hold. Outside such a test these are the plain calls.
namespace syscalls {

int open(const QByteArray& path, int flags, mode_t mode = 0666);
// Of a name in the folder open as `folderFd`, so the name cannot be made to lead elsewhere
// between looking at the folder and acting in it.
int openat(int folderFd, const QByteArray& name, int flags, mode_t mode = 0666);
ssize_t read(int fd, char* buffer, size_t size);
ssize_t pread(int fd, char* buffer, size_t size, off_t offset);
// An injected failure of a write is a torn write: half of the bytes land, then the error.
ssize_t write(int fd, const char* data, size_t size);
ssize_t pwrite(int fd, const char* data, size_t size, off_t offset);
int fsync(int fd);
int ftruncate(int fd, off_t length);
int rename(const QByteArray& from, const QByteArray& to);
int link(const QByteArray& from, const QByteArray& to);
int unlink(const QByteArray& path);
int unlinkat(int folderFd, const QByteArray& name, int flags);
int renameat(int fromFolderFd, const QByteArray& from, int toFolderFd, const QByteArray& to);
int mkdir(const QByteArray& path, mode_t mode = 0777);
// The size, type and times of a file: a failure here is an error, never a size of 0.
int fstat(int fd, struct stat* status);
// Of the name itself: a symbolic link is described, not followed.
int lstat(const QByteArray& path, struct stat* status);

// An entry of a folder and what it is (DT_REG, DT_DIR, DT_LNK, ... without following a link;
// DT_UNKNOWN where even a look at it failed, as for one removed meanwhile).
struct FolderEntry {
    QByteArray name;
    unsigned char type;
};
// The entries of the folder open as `folderFd`, all of them whatever was listed through it
// before, "." and ".." left out; `folderFd` stays open. A listing that breaks off midway fails
// with errno as a whole, so it is one call: never a shorter list.
std::optional<std::vector<FolderEntry>> readFolder(int folderFd);

// Test seam: from now on, the `failAt`-th call (counting from 1) fails with `error`, or kills
// the process when `kill` is set. A `failAt` of 0 injects nothing.
struct FaultPlan {
    long failAt = 0;
    int error = 0;
    bool kill = false;
    // Every link() fails with this error, as on a file system without hard links; 0: none do.
    int linkError = 0;
};
void planFault(const FaultPlan& plan);
// How many calls have passed since the last plan, and how many of them changed a file (wrote,
// renamed, linked, removed, truncated or made one).
long callsSincePlan();
long changesSincePlan();

}  // namespace syscalls
