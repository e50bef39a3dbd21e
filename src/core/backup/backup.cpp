/*
 * Runs one backup of the data folder through a BackupRun. open takes hold of the data folder, the
 * backup folder inside it and a lock that keeps other backups out. run then lists the files, moves
 * away copies whose files are gone, copies the main files and the history's, puts the staged
 * copies in place, prunes older generations, and writes the manifest and the note. Failures go
 * into the report through fail, which also drops the log copy when the log is the file that
 * failed.
 */
#include "core/backup/backup.h"

#include "core/backup/backuprun.h"
#include "core/folder/datafolder.h"
#include "core/folder/foldernames.h"
#include "core/folder/historyfiles.h"
#include "core/ports/clock.h"
#include "core/sys/filelimits.h"
#include "core/sys/syscalls.h"

#include <QDateTime>

#include <cerrno>
#include <future>
#include <utility>

namespace {

// The backup folder set-up made; on a case-sensitive file system it may have been made as
// "backup" by hand, and either is the one folder. It must be a real folder of the data folder:
// the backup removes the files the data folder no longer has, so through a link it would remove
// the files of whatever folder the link points to.
FileResult<OpenFolder> openBackupFolder(const OpenFolder& data) {
    const QString& standard = foldernames::kBackup;
    const QString action = QStringLiteral("back up into");
    FileResult<OpenFolder> opened = data.folder(standard, filesystem::MakeMissing::No, action);
    // A success, or any error other than absence, ends the search here; only a missing Backup
    // leads on.
    if (opened.ok() || opened.error().errorNumber != ENOENT)
        return opened;
    const FileResult<QList<OpenFolder::Entry>> entries = data.entries();
    if (!entries.ok())
        return entries.error();
    // A folder with the same name in another case, such as "backup", is taken as the one backup
    // folder instead of making a second.
    for (const OpenFolder::Entry& entry : entries.value())
        if (entry.type == OpenFolder::Entry::Type::Folder &&
            entry.name.compare(standard, Qt::CaseInsensitive) == 0)
            return data.folder(entry.name, filesystem::MakeMissing::No, action);
    // The standard folder is made only when no such folder exists.
    return data.folder(standard, filesystem::MakeMissing::Yes, action);
}

// The file system's own clock now, read off the lock file's times as it sets them: neither this
// workstation's clock nor the server's need agree with anyone's.
std::optional<qint64> fileSystemNow(const FolderLock& lock) {
    struct stat st {};
    if (syscalls::touch(lock.fd()) != 0 || syscalls::fstat(lock.fd(), &st) != 0)
        return std::nullopt;
    // When either call fails, the run's start time is left unknown.
    return filesystem::stampOf(st).modifiedNs;
}

}  // namespace

// Matches the names the backup folder keeps for itself, in any case; run leaves a data file with
// such a name out of the backup and reports it.
bool isBackupsOwnName(const QString& name) {
    for (const QString& own :
         {foldernames::kBackupNote, foldernames::kPrevious, foldernames::kHistory})
        if (name.size() == own.size() && name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Besides recording the error, a failure of the log drops logCopy, so the report never offers a
// log copy that did not complete.
void BackupRun::fail(const FileError& error, const QString& name) {
    report_.failures.append(error);
    if (name == foldernames::kLog)
        report_.logCopy.reset();
}

// Opens the data folder, then its backup folder, then the backup lock, each through the one
// before. The first failure ends open with its error.
FileStatus BackupRun::open() {
    FileResult<OpenFolder> data = OpenFolder::open(folder_.path());
    if (!data.ok())
        return data.error();
    data_.emplace(std::move(data).value());
    FileResult<OpenFolder> backup = openBackupFolder(*data_);
    if (!backup.ok())
        return backup.error();
    backup_.emplace(std::move(backup).value());
    // The InUse error built here, with EWOULDBLOCK, describes another backup holding the lock, and
    // the callback shows a waiting stage.
    FileResult<FolderLock> lock = FolderLock::take(
        *backup_, foldernames::kBackupLock, options_.lockWait,
        FileError{FileError::Kind::InUse, backup_->path(), QStringLiteral("use"),
                  QStringLiteral("another workstation is backing up the data folder"), EWOULDBLOCK},
        [this] { progress_.stage(QStringLiteral("Waiting For Another Backup..")); });
    if (!lock.ok())
        return lock.error();
    lock_.emplace(std::move(lock).value());
    // The start is stamped by the file system's clock through the lock file, or is -1 when that
    // cannot be read.
    thisBackup_.setStartedNs(fileSystemNow(*lock_).value_or(-1));
    return std::nullopt;
}

// A failure of the folders and lock, the data listing or the generations ends the run at once.
// Later failures are reported and the run carries on with the other files.
BackupReport BackupRun::run() {
    if (FileStatus failed = open()) {
        fail(*failed);
        return report_;
    }
    // The last manifest is read in the background while the folder is listed and old copies are
    // moved away; get below waits for it.
    std::future<BackupManifest> lastBackup = BackupManifest::read(*backup_, foldernames::kManifest);
    FileResult<QStringList> names = data_->visiblePlainFiles();
    if (!names.ok()) {
        fail(names.error());
        return report_;
    }
    for (const QString& name : names.value())
        if (isBackupsOwnName(name))
            report_.leftAlone.append(data_->pathOf(name));
    // A data file with one of the backup's own names is reported as left alone and not copied.
    names.value().removeIf(isBackupsOwnName);
    FileResult<Generations> generations = Generations::open(
        *backup_,
        QDateTime(clock_.today(), clock_.now()).toString(QStringLiteral("yyyy-MM-dd hh.mm")));
    if (!generations.ok()) {
        fail(generations.error());
        return report_;
    }
    generations_.emplace(std::move(generations).value());
    // A damaged record of the generations is reported, but the run goes on.
    if (const FileStatus& damaged = generations_->damagedRecord())
        fail(*damaged);
    report_.leftAlone.append(generations_->strangers());

    // The history of cleared days is backed up beside them, in a history folder of its own.
    QStringList historyNames;
    FileResult<OpenFolder> dataHistory =
        data_->folder(foldernames::kHistory, filesystem::MakeMissing::No,
                      QStringLiteral("back up the history from"));
    // A data folder without a history is no failure; only other errors are reported.
    if (dataHistory.ok()) {
        dataHistory_.emplace(std::move(dataHistory).value());
        FileResult<QStringList> listed = dataHistory_->visiblePlainFiles();
        if (!listed.ok())
            fail(listed.error());
        else
            for (const QString& name : listed.value())
                if (historyfiles::dayOf(name))
                    historyNames.append(name);
    } else if (dataHistory.error().errorNumber != ENOENT) {
        fail(dataHistory.error());
    }
    // The history's backup folder is opened, and made if missing, only when the data folder has a
    // history. If that fails, the history is skipped and the main files are still backed up.
    if (dataHistory_) {
        FileResult<OpenFolder> copies =
            backup_->folder(foldernames::kHistory, filesystem::MakeMissing::Yes,
                            QStringLiteral("back up the history into"));
        if (copies.ok())
            backupHistory_.emplace(std::move(copies).value());
        else
            fail(copies.error());
    }
    progress_.stage(QStringLiteral("Removing Old Data.."));
    // Copies of files the data folder no longer has go first; a folder that cannot be listed
    // vouches for no copy.
    const auto placeOf = [this](const OpenFolder& data, const OpenFolder& backup,
                                const QString& subfolder, const QStringList& current) {
        const FileResult<QStringList> gone = tidyAndFindGone(backup, current, subfolder.isEmpty());
        // gone.ok() goes into the place, so a listing failure carries over to the copying of that
        // place.
        const BackupPlace place{&data, &backup, subfolder, gone.ok()};
        if (gone.ok())
            moveAwayGone(place, gone.value());
        else
            fail(gone.error());
        return place;
    };
    // The main place is settled before the manifest is awaited, so reading the manifest overlaps
    // the listing and the moving away.
    const BackupPlace main = placeOf(*data_, *backup_, QString(), names.value());
    lastBackup_ = lastBackup.get();
    const std::optional<BackupPlace> history =
        backupHistory_ ? std::optional(placeOf(*dataHistory_, *backupHistory_,
                                               foldernames::kHistory, historyNames))
                       : std::nullopt;

    thisBackup_.reserve(names.value().size() + historyNames.size());
    progress_.stage(QStringLiteral("Backup In Progress..."));
    // The history counts toward the total only when its backup folder opened: 40 main files and 3
    // history days give 43.
    const int total = int(names.value().size() + (history ? historyNames.size() : 0));
    int done = 0;
    // done is shared, so the progress runs on from the main files into the history.
    backUp(main, names.value(), done, total);
    if (history)
        backUp(*history, historyNames, done, total);
    // Staged copies go in place only after both places have been copied.
    putStagedInPlace();
    if (FileStatus failed = generations_->prune(options_.generationsKept))
        fail(*failed);
    // The manifest and the note are written after the copies are in place and old generations
    // pruned.
    writeManifestAndNote();
    // Sorted, so the left-alone paths come out in a stable order.
    report_.leftAlone.sort();
    progress_.stage(QStringLiteral("Backup Complete"));
    return report_;
}

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock,
                              const BackupProgress& progress, const BackupOptions& options) {
    // Each call makes a fresh BackupRun, so no state carries from one backup to the next.
    return BackupRun(folder, clock, progress, options).run();
}
