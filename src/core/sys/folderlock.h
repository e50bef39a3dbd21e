#pragma once

#include "core/sys/filesystem.h"
#include "core/sys/openfolder.h"

#include <chrono>
#include <functional>

// An exclusive lock that reaches every workstation of a shared folder: an open-file-description
// lock on one byte far beyond the data of a hidden file of the folder, which is never replaced or
// removed. Such locks belong to the open file, so closing another descriptor of the file does not
// drop them, and NFS and SMB carry them to the server; locking a byte beyond the data keeps SMB's
// mandatory byte-range locks from blocking readers of the file. The lock is held until the object
// goes out of scope.
//
// Takers get their turns: one that finds the lock held marks its wait with a shared lock on the
// next byte, and a taker that finds such a mark lets the waiters in first, for a moment at most.
// Without it a workstation making changes back to back, letting go and taking the lock again at
// once, would win every race against a waiter that must sleep between its tries, and shut every
// other workstation out.
class FolderLock {
public:
    // Takes the lock on `fileName` of `folder`, made where missing, retrying with a short backoff
    // for up to `wait` (after letting any marked waiter go first, for at most a moment);
    // `waiting` is called once, when the first try finds it held. A lock not had in time is the
    // failure `whenHeld`.
    static FileResult<FolderLock> take(const OpenFolder& folder, const QString& fileName,
                                       std::chrono::milliseconds wait, const FileError& whenHeld,
                                       const std::function<void()>& waiting = {});

    // The file's descriptor: its times can tell the file system's own clock.
    int fd() const { return file_.fd(); }

private:
    explicit FolderLock(filesystem::OpenFile file) : file_(std::move(file)) {}

    filesystem::OpenFile file_;
};
