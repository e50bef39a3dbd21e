#include "core/backup/backup.h"

#include "core/backup/backupmanifest.h"
#include "core/backup/generations.h"
#include "core/backup/stockdamage.h"
#include "core/platform/clock.h"
#include "core/files/filelimits.h"
#include "core/files/folderlock.h"
#include "core/files/openfolder.h"
#include "core/files/syscalls.h"
#include "core/text/textformat.h"
#include "core/datafolder/datafolder.h"
#include "core/datafolder/historyfiles.h"
#include "core/stock/stockname.h"

#include <QDateTime>
#include <QSet>

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace {

const QString kNote = QStringLiteral("Backup.txt");
const QString kLog = QStringLiteral("eod");
const QString kLockFile = QStringLiteral(".backup-lock");
const QString kLastComplete = QStringLiteral("Last Backup Done On ");

QString stagedName(const QString& name) {
    return QStringLiteral(".~") + name + QStringLiteral(".tmp");
}

bool isStaged(const QString& name) {
    return name.startsWith(QStringLiteral(".~")) && name.endsWith(QStringLiteral(".tmp"));
}

// Names the backup folder keeps for itself: a data file of such a name (put there by hand) would
// take the place of the note or of a folder of the backup, so it is left alone and named.
bool isBackupsOwnName(const QString& name) {
    for (const QString& own : {kNote, Generations::folderName(), historyfiles::kFolder})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The stock files; the log and the folder's own files are no stock lines.
bool isStockFile(const QString& name) {
    return name != kLog && !stockname::isSkippedByListings(name) && stockname::isSafe(name);
}

QString stampText(const Clock& clock) {
    return clock.shortDate() + QStringLiteral(" AT ") + clock.timeOfDay();
}

QByteArray backupNote(const QString& lastComplete, const QString& incomplete) {
    QStringList lines = {QStringLiteral("In the event of a corrupt data file"),
                         QStringLiteral("copy the file from here to the data folder."),
                         lastComplete};
    if (!incomplete.isEmpty())
        lines.append(incomplete);
    lines.append(
        QStringLiteral("Older copies are in the folder Previous, one folder for each "
                       "backup that replaced them."));
    return crlfLines(lines);
}

// The backup folder set-up made; on a case-sensitive file system it may have been made as
// "backup" by hand, and either is the one folder. It must be a real folder of the data folder:
// the backup removes the files the data folder no longer has, so through a link it would remove
// the files of whatever folder the link points to.
FileResult<OpenFolder> openBackupFolder(const OpenFolder& data) {
    const QString standard = QStringLiteral("Backup");
    const QString action = QStringLiteral("back up into");
    FileResult<OpenFolder> opened = data.folder(standard, filesystem::MakeMissing::No, action);
    if (opened.ok() || opened.error().errorNumber != ENOENT)
        return opened;
    const FileResult<QList<OpenFolder::Entry>> entries = data.entries();
    if (!entries.ok())
        return entries.error();
    for (const OpenFolder::Entry& entry : entries.value())
        if (entry.type == OpenFolder::Entry::Type::Folder &&
            entry.name.compare(standard, Qt::CaseInsensitive) == 0)
            return data.folder(entry.name, filesystem::MakeMissing::No, action);
    return data.folder(standard, filesystem::MakeMissing::Yes, action);
}

// The file system's own clock now, read off the lock file's times as it sets them: neither this
// workstation's clock nor the server's need agree with anyone's.
std::optional<qint64> fileSystemNow(const FolderLock& lock) {
    struct stat st {};
    if (syscalls::touch(lock.fd()) != 0 || syscalls::fstat(lock.fd(), &st) != 0)
        return std::nullopt;
    return filesystem::stampOf(st).modifiedNs;
}

// Where files are backed up from and into: the data folder itself, or its history.
struct Place {
    const OpenFolder* data;
    const OpenFolder* backup;
    QString subfolder;
    QString relative(const QString& name) const {
        return subfolder.isEmpty() ? name : subfolder + u'/' + name;
    }
};

struct Staged {
    const Place* place;
    QString name;
    bool replacesCopy;
    bool damaged;
    std::optional<filesystem::Stamp> stamp;  // of the data file, when it had one to read
};

class BackupRun {
public:
    BackupRun(DataFolder& folder, const Clock& clock, const BackupProgress& progress,
              const BackupOptions& options)
        : folder_(folder), clock_(clock), progress_(progress), options_(options) {}

    BackupReport run();

private:
    FileStatus open();
    void removeLeftOvers(const OpenFolder& folder);
    FileResult<QStringList> plainFiles(const OpenFolder& folder) const;
    void moveAwayGone(const Place& place, const QStringList& current);
    void stage(const Place& place, const QString& name);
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
    QList<Staged> staged_;
};

void BackupRun::fail(const FileError& error, const QString& name) {
    report_.failures.append(error);
    if (name == kLog)
        report_.logCopy.reset();
}

FileStatus BackupRun::open() {
    FileResult<OpenFolder> data = OpenFolder::open(folder_.path());
    if (!data.ok())
        return data.error();
    data_.emplace(std::move(data).value());
    FileResult<OpenFolder> backup = openBackupFolder(*data_);
    if (!backup.ok())
        return backup.error();
    backup_.emplace(std::move(backup).value());
    FileResult<FolderLock> lock = FolderLock::take(
        *backup_, kLockFile, options_.lockWait,
        FileError{FileError::Kind::InUse, backup_->path(), QStringLiteral("use"),
                  QStringLiteral("another workstation is backing up the data folder"), EWOULDBLOCK},
        [this] { progress_.stage(QStringLiteral("Waiting For Another Backup..")); });
    if (!lock.ok())
        return lock.error();
    lock_.emplace(std::move(lock).value());
    thisBackup_.setStartedNs(fileSystemNow(*lock_).value_or(-1));
    return std::nullopt;
}

// Under the backup lock, a staged copy belongs to a backup that died: no other is running.
void BackupRun::removeLeftOvers(const OpenFolder& folder) {
    const FileResult<QList<OpenFolder::Entry>> entries = folder.entries();
    if (!entries.ok())
        return fail(entries.error());
    for (const OpenFolder::Entry& entry : entries.value())
        if (isStaged(entry.name) && entry.type == OpenFolder::Entry::Type::PlainFile)
            if (FileStatus failed = folder.remove(entry.name))
                fail(*failed);
}

// The plain files of a folder that are not hidden: links are no plain files, one named like a
// stock code may point anywhere.
FileResult<QStringList> BackupRun::plainFiles(const OpenFolder& folder) const {
    const FileResult<QList<OpenFolder::Entry>> entries = folder.entries();
    if (!entries.ok())
        return entries.error();
    QStringList names;
    for (const OpenFolder::Entry& entry : entries.value())
        if (entry.type == OpenFolder::Entry::Type::PlainFile && !entry.name.startsWith(u'.'))
            names.append(entry.name);
    return names;
}

// Copies of files the data folder no longer has go to this backup's generation. Each is linked
// there and the generation flushed before the copy is removed, and removed only when its file is
// still gone: another workstation may have made it again meanwhile.
void BackupRun::moveAwayGone(const Place& place, const QStringList& current) {
    const FileResult<QStringList> copies = plainFiles(*place.backup);
    if (!copies.ok())
        return fail(copies.error());
    const QSet<QString> wanted(current.cbegin(), current.cend());
    QStringList gone;
    for (const QString& name : copies.value())
        if (!wanted.contains(name) && (!place.subfolder.isEmpty() || !isBackupsOwnName(name)))
            gone.append(name);
    for (const QString& name : gone)
        if (FileStatus failed = generations_->keep(*place.backup, place.subfolder, name))
            return fail(*failed);
    if (gone.isEmpty())
        return;
    if (FileStatus failed = generations_->flush())
        return fail(*failed);
    for (const QString& name : gone) {
        const FileResult<bool> stillGone = place.data->missing(name);
        if (!stillGone.ok())
            fail(stillGone.error());
        else if (stillGone.value())
            if (FileStatus failed = place.backup->remove(name))
                fail(*failed);
    }
    if (FileStatus failed = place.backup->flush())
        fail(*failed);
}

// Only what changed since the last backup is read; only what differs from its copy is written,
// unflushed, beside the copy it is to replace.
void BackupRun::stage(const Place& place, const QString& name) {
    const QString relative = place.relative(name);
    const FileResult<filesystem::Stamp> copyStamp = place.backup->stampOf(name);
    // A copy that could not be looked at is no missing copy: it would be replaced unkept.
    if (!copyStamp.ok() && copyStamp.error().errorNumber != ENOENT &&
        !filesystem::isNotPlainFile(copyStamp.error()))
        return fail(copyStamp.error(), name);
    if (name != kLog && copyStamp.ok()) {
        const FileResult<filesystem::Stamp> stamp = place.data->stampOf(name);
        if (stamp.ok() && lastBackup_.unchanged(relative, {stamp.value(), copyStamp.value()})) {
            thisBackup_.record(relative, {stamp.value(), copyStamp.value()});
            ++report_.copied;
            return;
        }
    }
    // The log is written in place, so it is read under the writer lock; every other file of the
    // data folder only ever changes by rename, or only grows, and is read as it stands.
    std::optional<QByteArray> content;
    std::optional<filesystem::OpenFile> file;
    std::optional<filesystem::Stamp> stamp;
    const FileLimit& limit = isStockFile(name) && place.subfolder.isEmpty() ? filelimits::kStockFile
                             : place.subfolder.isEmpty()                    ? filelimits::kLog
                                                         : filelimits::kHistoryDay;
    if (name == kLog) {
        FileResult<QByteArray> log = folder_.readLog();
        if (!log.ok())
            return fail(log.error(), name);
        content = log.value();
        report_.logCopy = content;
    } else {
        FileResult<filesystem::OpenFile> opened = place.data->openFile(name, O_RDONLY);
        // Removed by another workstation since the listing: nothing left to copy.
        if (!opened.ok())
            return opened.error().errorNumber == ENOENT ? void() : fail(opened.error());
        file.emplace(std::move(opened).value());
        struct stat st {};
        if (syscalls::fstat(file->fd(), &st) != 0)
            return fail(
                FileError::fromErrno(place.data->pathOf(name), QStringLiteral("read"), errno));
        stamp = filesystem::stampOf(st);
        if (stamp->size > limit.bytes)
            return fail(filesystem::tooLarge(place.data->pathOf(name), stamp->size, limit));
    }
    const bool stockFile = isStockFile(name) && place.subfolder.isEmpty();
    if (stockFile) {
        // From the file already open, whose stamp was taken: the same version.
        FileResult<QByteArray> bytes = filesystem::readAll(*file, place.data->pathOf(name), limit);
        if (!bytes.ok())
            return fail(bytes.error());
        content = bytes.value();
    }
    // The copy it would replace, compared by content.
    std::optional<QByteArray> copyBytes;
    bool same = false;
    if (copyStamp.ok()) {
        if (content) {
            const FileResult<QByteArray> copy = place.backup->read(name, limit);
            if (copy.ok()) {
                copyBytes = copy.value();
                same = copy.value() == *content;
            }
        } else {
            const FileResult<filesystem::OpenFile> copy = place.backup->openFile(name, O_RDONLY);
            if (copy.ok() && copy.value().size() == file->size()) {
                const FileResult<bool> equal = sameContent(
                    *file, copy.value(), place.data->pathOf(name), place.backup->pathOf(name));
                if (!equal.ok())
                    return fail(equal.error(), name);
                same = equal.value();
            }
        }
    }
    if (same) {
        if (stamp)
            thisBackup_.record(relative, {*stamp, copyStamp.value()});
        ++report_.copied;
        return;
    }
    const bool damaged =
        stockFile && stockdamage::looksDamaged(*content, copyBytes.value_or(QByteArray()));
    const QString work = stagedName(name);
    if (FileStatus failed = place.backup->remove(work))
        return fail(*failed, name);
    if (FileStatus failed = content ? place.backup->create(work, *content)
                                    : place.backup->createCopy(work, *file)) {
        place.backup->remove(work);
        return fail(FileError{failed->kind, place.backup->pathOf(name), failed->action,
                              failed->reason, failed->errorNumber},
                    name);
    }
    staged_.append({&place, name, copyStamp.ok(), damaged, stamp});
}

// One flush for all the new copies before any of them replaces its old one, which goes to this
// backup's generation first, and the generation is flushed before any old copy is replaced; so
// at every moment, power cuts included, each file has a whole copy.
void BackupRun::putStagedInPlace() {
    if (staged_.isEmpty())
        return;
    const auto drop = [this](const Staged& each, const FileError& error) {
        each.place->backup->remove(stagedName(each.name));
        fail(error, each.name);
    };
    if (FileStatus failed = backup_->flushFileSystem()) {
        for (const Staged& each : staged_)
            drop(each, *failed);
        return;
    }
    QList<Staged> ready;
    for (const Staged& each : staged_) {
        if (each.replacesCopy)
            if (FileStatus failed =
                    generations_->keep(*each.place->backup, each.place->subfolder, each.name)) {
                drop(each, *failed);
                continue;
            }
        ready.append(each);
    }
    if (FileStatus failed = generations_->flush()) {
        for (const Staged& each : ready)
            if (each.replacesCopy)
                drop(each, *failed);
        ready.removeIf([](const Staged& each) { return each.replacesCopy; });
    }
    for (const Staged& each : ready) {
        const OpenFolder& into = *each.place->backup;
        // Under the backup lock nobody else removes a staged copy: one that is gone is a
        // failure, never taken as done.
        if (FileStatus failed = into.rename(stagedName(each.name), into, each.name)) {
            drop(each, *failed);
            continue;
        }
        ++report_.copied;
        const FileResult<filesystem::Stamp> copyStamp = into.stampOf(each.name);
        if (each.stamp && copyStamp.ok())
            thisBackup_.record(each.place->relative(each.name), {*each.stamp, copyStamp.value()});
        if (each.damaged)
            report_.damaged.append(
                {each.name, generations_->newestCopy(each.name, stockdamage::readsAsStockLines)});
    }
    for (const std::optional<OpenFolder>* folder : {&backup_, &backupHistory_})
        if (*folder)
            if (FileStatus failed = (*folder)->flush())
                fail(*failed);
}

// The note says when the last complete backup was: a backup that missed a file leaves that date
// standing and says it was not complete.
void BackupRun::writeManifestAndNote() {
    if (thisBackup_.worthWritingOver(lastBackup_))
        if (FileStatus failed =
                backup_->replace(BackupManifest::fileName(), thisBackup_.serialize(),
                                 stagedName(BackupManifest::fileName())))
            fail(*failed);
    QString lastComplete = kLastComplete + stampText(clock_);
    QString incomplete;
    if (!report_.failures.isEmpty()) {
        lastComplete = QStringLiteral("No Complete Backup Has Been Made Yet");
        const FileResult<QByteArray> old = backup_->read(kNote, filelimits::kSettingsFile);
        if (old.ok())
            for (const QString& line : readFileFields(old.value()))
                if (line.startsWith(kLastComplete))
                    lastComplete = line;
        incomplete = QStringLiteral(
                         "The Backup Of %1 Was Not Complete: %2 Files Kept Their "
                         "Previous Copies.")
                         .arg(stampText(clock_))
                         .arg(report_.failures.size());
    }
    if (FileStatus failed =
            backup_->replace(kNote, backupNote(lastComplete, incomplete), stagedName(kNote)))
        fail(*failed);
}

BackupReport BackupRun::run() {
    if (FileStatus failed = open()) {
        fail(*failed);
        return report_;
    }
    const FileResult<QByteArray> manifest =
        backup_->read(BackupManifest::fileName(), filelimits::kBackupManifest);
    if (manifest.ok())
        lastBackup_ = BackupManifest::parse(manifest.value());
    FileResult<QStringList> names = plainFiles(*data_);
    if (!names.ok()) {
        fail(names.error());
        return report_;
    }
    for (const QString& name : names.value())
        if (isBackupsOwnName(name))
            report_.leftAlone.append(data_->pathOf(name));
    names.value().removeIf(isBackupsOwnName);
    FileResult<Generations> generations = Generations::open(
        *backup_,
        QDateTime(clock_.today(), clock_.now()).toString(QStringLiteral("yyyy-MM-dd hh.mm")));
    if (!generations.ok()) {
        fail(generations.error());
        return report_;
    }
    generations_.emplace(std::move(generations).value());
    report_.leftAlone.append(generations_->strangers());

    // The history of cleared days is backed up beside them, in a history folder of its own.
    QStringList historyNames;
    FileResult<OpenFolder> dataHistory =
        data_->folder(historyfiles::kFolder, filesystem::MakeMissing::No,
                      QStringLiteral("back up the history from"));
    if (dataHistory.ok()) {
        dataHistory_.emplace(std::move(dataHistory).value());
        FileResult<QStringList> listed = plainFiles(*dataHistory_);
        if (!listed.ok())
            fail(listed.error());
        else
            for (const QString& name : listed.value())
                if (historyfiles::dayOf(name))
                    historyNames.append(name);
    } else if (dataHistory.error().errorNumber != ENOENT) {
        fail(dataHistory.error());
    }
    if (dataHistory_) {
        FileResult<OpenFolder> copies =
            backup_->folder(historyfiles::kFolder, filesystem::MakeMissing::Yes,
                            QStringLiteral("back up the history into"));
        if (copies.ok())
            backupHistory_.emplace(std::move(copies).value());
        else
            fail(copies.error());
    }
    const Place main{&*data_, &*backup_, QString()};
    const std::optional<Place> history =
        backupHistory_
            ? std::optional<Place>(Place{&*dataHistory_, &*backupHistory_, historyfiles::kFolder})
            : std::nullopt;

    progress_.stage(QStringLiteral("Removing Old Data.."));
    removeLeftOvers(*backup_);
    if (history)
        removeLeftOvers(*backupHistory_);
    moveAwayGone(main, names.value());
    if (history)
        moveAwayGone(*history, historyNames);

    progress_.stage(QStringLiteral("Backup In Progress..."));
    const int total = int(names.value().size() + (history ? historyNames.size() : 0));
    int done = 0;
    for (const QString& name : names.value()) {
        progress_.advance(++done, total);
        stage(main, name);
    }
    if (history)
        for (const QString& name : historyNames) {
            progress_.advance(++done, total);
            stage(*history, name);
        }
    putStagedInPlace();
    if (FileStatus failed = generations_->prune(options_.generationsKept))
        fail(*failed);
    writeManifestAndNote();
    report_.leftAlone.sort();
    progress_.stage(QStringLiteral("Backup Complete"));
    return report_;
}

}  // namespace

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock,
                              const BackupProgress& progress, const BackupOptions& options) {
    return BackupRun(folder, clock, progress, options).run();
}
