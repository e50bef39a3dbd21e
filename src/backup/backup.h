#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class DataFolder;

// Brings the backup folder "Backup" of the data folder up to date: afterwards it holds a copy of
// every plain file of the data folder and "Backup.txt" with the time of the copy, and nothing
// else. At every moment it holds a whole copy of each file, old or new: copies are written beside
// their old versions and renamed over them, and a file is removed only once it has left the
// data folder.
struct BackupProgress {
    std::function<void(const QString& label)> stage;  // "Removing Old Data..", ...
    std::function<void(int done, int total)> advance;
};

struct BackupReport {
    int copied = 0;
    // Files that could not be copied; the backup keeps their previous copies.
    QList<FileError> failures;
    // The log as it was copied, when it was: emptying the log may only remove what this holds.
    std::optional<QByteArray> logCopy;
};

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock,
                              const BackupProgress& progress);
