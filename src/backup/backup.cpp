#include "backup/backup.h"

#include "backup/backupmanifest.h"
#include "backup/generations.h"
#include "backup/stockdamage.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/textformat.h"
#include "stock/datafolder.h"
#include "stock/historyfiles.h"
#include "stock/stockname.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

#include <cerrno>
#include <utility>

namespace {

const QString kNote = QStringLiteral("Backup.txt");
const QString kLog = QStringLiteral("eod");

// The backup folder set-up made; on a case-sensitive file system it may have been made as
// "backup" by hand, and either is the one folder. It must be a real folder of the data folder:
// the backup removes the files the data folder no longer has, so through a link it would remove
// the files of whatever folder the link points to.
FileResult<QString> backupFolderOf(const DataFolder& folder) {
    const QString standard = folder.filePath(QStringLiteral("Backup"));
    const FileResult<filesystem::EntryType> type = filesystem::entryType(standard);
    if (!type.ok())
        return type.error();
    if (type.value() == filesystem::EntryType::Folder)
        return standard + u'/';
    if (type.value() != filesystem::EntryType::Missing)
        return FileError::other(
            standard, QStringLiteral("back up into"),
            type.value() == filesystem::EntryType::Link
                ? QStringLiteral("it is a symbolic link, not a folder of the data folder; nothing "
                                 "was copied into it or removed through it")
                : QStringLiteral("it is not a folder"));
    const QStringList others =
        QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : others)
        if (name.compare(QStringLiteral("Backup"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name + u'/');
    if (FileStatus failed = filesystem::makeFolder(standard))
        return *failed;
    return standard + u'/';
}

QByteArray backupNote(const Clock& clock) {
    return crlfLines({QStringLiteral("In the event of a corrupt data file"),
                      QStringLiteral("copy the file from here to the data folder."),
                      QStringLiteral("Last Backup Done On ") + clock.shortDate() +
                          QStringLiteral(" AT ") + clock.timeOfDay(),
                      QStringLiteral("Older copies are in the folder Previous, one folder for each "
                                     "backup that replaced them.")});
}

// The log is written in place, so it is read under the writer lock; stock files only ever
// change by rename and are read as they stand.
FileResult<QByteArray> readForBackup(DataFolder& folder, const QString& name) {
    if (name == kLog)
        return folder.readLog();
    return filesystem::readWholeFile(folder.filePath(name), DataFolder::limitOf(name));
}

void removeLeftOverWorkFiles(const QString& backup) {
    const QStringList hidden =
        QDir(backup).entryList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : hidden)
        filesystem::removeFile(backup + name);
}

// The stock files; the log and the folder's own files are no stock lines.
bool isStockFile(const QString& name) {
    return name != kLog && !stockname::isSkippedByListings(name) && stockname::isSafe(name);
}

QString generationName(const Clock& clock) {
    return QDateTime(clock.today(), clock.now()).toString(QStringLiteral("yyyy-MM-dd hh.mm"));
}

struct Staged {
    QString work;
    QString name;
    bool replacesCopy;
    bool damaged;
    std::optional<filesystem::Stamp> stamp;  // of the data file, when it had one to read
};

}  // namespace

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock, const BackupProgress& progress,
                              int generationsKept) {
    BackupReport report;
    const FileResult<QString> backupFolder = backupFolderOf(folder);
    if (!backupFolder.ok()) {
        report.failures.append(backupFolder.error());
        return report;
    }
    const QString backup = backupFolder.value();
    FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok()) {
        report.failures.append(names.error());
        return report;
    }
    // The history of cleared days is backed up beside them, in a history folder of its own.
    const FileResult<QStringList> history = folder.listHistoryFiles();
    if (!history.ok())
        report.failures.append(history.error());
    else if (!history.value().isEmpty()) {
        // Made where missing; a link in its place would take the copies wherever it points.
        const FileResult<bool> copies = filesystem::realFolderAt(
            backup + historyfiles::kFolder, filesystem::MakeMissing::Yes,
            QStringLiteral("back up the history into"), QStringLiteral("the backup folder"));
        if (!copies.ok())
            report.failures.append(copies.error());
        else
            names.value().append(history.value());
    }
    const int total = int(names.value().size());
    Generations generations(backup, generationName(clock));

    // Copies of files the data folder no longer has go to this backup's generation.
    progress.stage(QStringLiteral("Removing Old Data.."));
    removeLeftOverWorkFiles(backup);
    removeLeftOverWorkFiles(backup + historyfiles::kFolder + u'/');
    const FileResult<QStringList> old = filesystem::plainFileNames(backup);
    if (!old.ok()) {
        report.failures.append(old.error());
        return report;
    }
    const QSet<QString> current(names.value().cbegin(), names.value().cend());
    int done = 0;
    for (const QString& name : old.value()) {
        if (name != kNote && !current.contains(name))
            if (FileStatus failed = generations.moveAway(name))
                report.failures.append(*failed);
        progress.advance(++done, int(old.value().size()));
    }

    // Only what changed since the last backup is read; only what differs from its copy is
    // written, unflushed, beside the copy it is to replace.
    progress.stage(QStringLiteral("Backup In Progress..."));
    const BackupManifest lastBackup = BackupManifest::readFrom(backup);
    BackupManifest thisBackup;
    QList<Staged> staged;
    done = 0;
    for (const QString& name : names.value()) {
        progress.advance(++done, total);
        const FileResult<filesystem::Stamp> stamp = filesystem::stampOf(folder.filePath(name));
        const FileResult<filesystem::Stamp> copyStamp = filesystem::stampOf(backup + name);
        if (stamp.ok() && copyStamp.ok() && name != kLog &&
            lastBackup.unchanged(name, {stamp.value(), copyStamp.value()})) {
            thisBackup.record(name, {stamp.value(), copyStamp.value()});
            ++report.copied;
            continue;
        }
        const FileResult<QByteArray> content = readForBackup(folder, name);
        if (!content.ok()) {
            // Removed by another workstation since the listing: nothing left to copy.
            if (content.error().errorNumber != ENOENT)
                report.failures.append(content.error());
            continue;
        }
        if (name == kLog)
            report.logCopy = content.value();
        const FileResult<QByteArray> copy =
            copyStamp.ok() ? filesystem::readWholeFile(backup + name, DataFolder::limitOf(name))
                           : FileResult<QByteArray>(QByteArray());
        if (copyStamp.ok() && copy.ok() && copy.value() == content.value()) {
            if (stamp.ok())
                thisBackup.record(name, {stamp.value(), copyStamp.value()});
            ++report.copied;
            continue;
        }
        const bool damaged = isStockFile(name) && stockdamage::looksDamaged(
                                                      content.value(), copy.ok() ? copy.value() : QByteArray());
        const FileResult<QString> work = filesystem::stageFile(backup + name, content.value());
        if (!work.ok()) {
            report.failures.append(work.error());
            continue;
        }
        staged.append({work.value(), name, copyStamp.ok(), damaged,
                       stamp.ok() ? std::optional(stamp.value()) : std::nullopt});
    }

    // One flush for all the new copies before any of them replaces its old one, which goes to
    // this backup's generation first; so at every moment each file has a whole copy.
    if (!staged.isEmpty()) {
        if (FileStatus failed = filesystem::syncFileSystemOf(backup)) {
            for (const Staged& each : staged)
                filesystem::removeFile(each.work);
            report.failures.append(*failed);
            report.logCopy.reset();
            return report;
        }
    }
    for (const Staged& each : staged) {
        if (each.replacesCopy) {
            if (FileStatus failed = generations.keep(each.name)) {
                filesystem::removeFile(each.work);
                report.failures.append(*failed);
                if (each.name == kLog)
                    report.logCopy.reset();
                continue;
            }
        }
        if (FileStatus failed = filesystem::putInPlace(each.work, backup + each.name,
                                                       filesystem::FolderFlush::Later)) {
            report.failures.append(*failed);
            if (each.name == kLog)
                report.logCopy.reset();
            continue;
        }
        ++report.copied;
        const FileResult<filesystem::Stamp> copyStamp = filesystem::stampOf(backup + each.name);
        if (each.stamp && copyStamp.ok())
            thisBackup.record(each.name, {*each.stamp, copyStamp.value()});
        if (each.damaged)
            report.damaged.append(
                {each.name, generations.newestCopy(each.name, stockdamage::readsAsStockLines)});
    }
    if (FileStatus failed = filesystem::replaceFile(backup + kNote, backupNote(clock)))
        report.failures.append(*failed);
    if (!(thisBackup == lastBackup))
        if (FileStatus failed = filesystem::replaceFile(backup + BackupManifest::fileName(),
                                                        thisBackup.serialize()))
            report.failures.append(*failed);
    // The copies' contents are on the disk already: what is left are the new names, in the backup
    // folder and in the generation.
    if (!staged.isEmpty()) {
        filesystem::flushFolderOf(backup + kNote);
        filesystem::flushFolderOf(backup + generations.keptAs(kNote));
    }
    if (FileStatus failed = generations.prune(generationsKept))
        report.failures.append(*failed);
    progress.stage(QStringLiteral("Backup Complete"));
    return report;
}
