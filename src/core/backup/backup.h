#pragma once

#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class DataFolder;

// Brings the backup folder "Backup" of the data folder up to date: afterwards it holds a copy of
// every plain file of the data folder and of its history, and "Backup.txt" with the time of the
// last complete backup, besides the folder "Previous" of older copies (see Generations) and the
// hidden record of what was copied (see BackupManifest). At every moment, power cuts included,
// it holds a whole copy of each file, old or new: copies are written beside their old versions
// and renamed over them once all are flushed at one go, and a copy leaves only into a
// generation, whose new name is flushed first. Files that have not changed are not copied again.
//
// The backup folder is shared ground like the data folder: it is worked through opened folder
// descriptors, and a link or anything but a folder where a folder belongs is refused by name.
// One backup runs at a time, under the lock of the hidden file ".backup-lock" of the backup
// folder: two workstations leaving together back up one after the other.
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
    // Stock files that did not read as stock lines: they were backed up all the same, and their
    // last good copy (relative to the backup folder), where one is kept, is named.
    struct Damaged {
        QString name;
        std::optional<QString> goodCopy;
    };
    QList<Damaged> damaged;
    // Entries left alone, by path: files of the data folder named as the backup names its own
    // (they would take their place), and entries of the folder of older copies that are no
    // generation.
    QStringList leftAlone;
};

// How many generations of older copies are kept unless the site says otherwise.
constexpr int kGenerationsKept = 10;

struct BackupOptions {
    int generationsKept = kGenerationsKept;
    // How long a backup waits for another workstation's backup to finish.
    std::chrono::milliseconds lockWait = std::chrono::minutes(2);
};

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock,
                              const BackupProgress& progress, const BackupOptions& options = {});
