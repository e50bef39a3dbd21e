#pragma once

#include "core/backup/backup.h"
#include "core/backup/backupmanifest.h"
#include "core/backup/generations.h"
#include "core/sys/filesystem.h"
#include "core/sys/folderlock.h"
#include "core/sys/openfolder.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One run of the backup, shared by the files that do its parts: opening and ordering the run
// (backup.cpp), moving copies the data folder no longer has into the generation
// (backupoldcopies.cpp), staging and putting new copies in place (backupstaging.cpp), and the
// manifest and the note (backupnote.cpp).

// Where files are backed up from and into: the data folder itself, or its history.
struct BackupPlace {
    const OpenFolder* data;
    const OpenFolder* backup;
    QString subfolder;
    // Whether the backup folder could be listed: one that could not vouches for no copy, and
    // each is then looked at by name.
    bool copiesListed;
    QString relative(const QString& name) const {
        return subfolder.isEmpty() ? name : subfolder + u'/' + name;
    }
};

// A new copy written beside the copy it is to replace, not yet flushed nor in place.
struct StagedCopy {
    const BackupPlace* place;
    QString name;
    bool replacesCopy;
    bool damaged;
    std::optional<filesystem::Stamp> stamp;  // of the data file, when it had one to read
};

// The name a new copy is written under before it replaces the copy `name`.
QString stagedName(const QString& name);
bool isStaged(const QString& name);

// Names the backup folder keeps for itself: a data file of such a name (put there by hand) would
// take the place of the note or of a folder of the backup, so it is left alone and named.
bool isBackupsOwnName(const QString& name);

class BackupRun {
public:
    BackupRun(DataFolder& folder, const Clock& clock, const BackupProgress& progress,
              const BackupOptions& options)
        : folder_(folder), clock_(clock), progress_(progress), options_(options) {}

    BackupReport run();

private:
    FileStatus open();
    // Removes what a dead backup staged in `folder` and finds the copies it holds of files that
    // are not `current`, in one look; the folder's own names are no such copies.
    FileResult<QStringList> tidyAndFindGone(const OpenFolder& folder, const QStringList& current,
                                            bool ownNamesStay);
    void moveAwayGone(const BackupPlace& place, const QStringList& gone);
    QList<const BackupManifest::Entry*> vouchedCopies(const BackupPlace& place,
                                                      const QStringList& names) const;
    void backUp(const BackupPlace& place, const QStringList& names, int& done, int total);
    void stage(const BackupPlace& place, const QString& name);
    void putStagedInPlace();
    void fail(const FileError& error, const QString& name = {});
    void writeManifestAndNote();

    DataFolder& folder_;
    const Clock& clock_;
    const BackupProgress& progress_;
    const BackupOptions& options_;
    BackupReport report_;

    std::optional<OpenFolder> data_, backup_, dataHistory_, backupHistory_;
    std::optional<FolderLock> lock_;
    std::optional<Generations> generations_;
    BackupManifest lastBackup_;
    BackupManifest thisBackup_;
    QList<StagedCopy> staged_;
};
