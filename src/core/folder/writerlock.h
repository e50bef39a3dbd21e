#pragma once

#include "core/sys/fileerror.h"

#include <QString>

#include <chrono>
#include <functional>

// The data folder's one writer lock: a FolderLock on its hidden file ".lock", which is never
// replaced or removed. Every change of the folder, and every read of the log (which is written in
// place), runs under it.
namespace writerlock {

// Runs `work` holding the writer lock of the data folder `folder` (ending in '/'), waiting up to
// `wait` for another workstation's change to finish; a lock not had in time is reported as the
// data being in use. Where the lock file cannot be opened for lack of write access,
// `withoutWriteAccess` runs instead, without the lock, when given. The lock is let go when `work`
// returns.
FileStatus run(const QString& folder, std::chrono::milliseconds wait,
               const std::function<FileStatus()>& work,
               const std::function<FileStatus()>& withoutWriteAccess = {});

}  // namespace writerlock
