#include "backup/backup.h"

#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/textformat.h"
#include "stock/datafolder.h"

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
                          QStringLiteral(" AT ") + clock.timeOfDay()});
}

// The log is written in place, so it is read under the writer lock; stock files only ever
// change by rename and are read as they stand.
FileResult<QByteArray> readForBackup(DataFolder& folder, const QString& name) {
    if (name == kLog)
        return folder.readLog();
    return filesystem::readWholeFile(folder.filePath(name));
}

void removeLeftOverWorkFiles(const QString& backup) {
    const QStringList hidden =
        QDir(backup).entryList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : hidden)
        filesystem::removeFile(backup + name);
}

}  // namespace

BackupReport backUpDataFolder(DataFolder& folder, const Clock& clock,
                              const BackupProgress& progress) {
    BackupReport report;
    const FileResult<QString> backupFolder = backupFolderOf(folder);
    if (!backupFolder.ok()) {
        report.failures.append(backupFolder.error());
        return report;
    }
    const QString backup = backupFolder.value();
    const FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok()) {
        report.failures.append(names.error());
        return report;
    }
    const int total = int(names.value().size());

    progress.stage(QStringLiteral("Removing Old Data.."));
    removeLeftOverWorkFiles(backup);
    const QStringList old = QDir(backup).entryList(QDir::Files);
    const QSet<QString> current(names.value().cbegin(), names.value().cend());
    int done = 0;
    for (const QString& name : old) {
        if (name != kNote && !current.contains(name))
            if (FileStatus failed = filesystem::removeFile(backup + name))
                report.failures.append(*failed);
        progress.advance(++done, int(old.size()));
    }
    if (FileStatus failed = filesystem::replaceFile(backup + kNote, backupNote(clock)))
        report.failures.append(*failed);

    progress.stage(QStringLiteral("Backup In Progress..."));
    QList<std::pair<QString, QString>> staged;  // work file, backup copy
    done = 0;
    QByteArray logRead;
    for (const QString& name : names.value()) {
        const FileResult<QByteArray> content = readForBackup(folder, name);
        if (content.ok() && name == kLog)
            logRead = content.value();
        if (!content.ok()) {
            // Removed by another workstation since the listing: nothing left to copy.
            if (content.error().errorNumber != ENOENT)
                report.failures.append(content.error());
        } else if (FileResult<QString> work = filesystem::stageFile(backup + name, content.value());
                   !work.ok()) {
            report.failures.append(work.error());
        } else {
            staged.append({work.value(), backup + name});
        }
        progress.advance(++done, total);
    }
    // One flush for all the copies before any of them replaces its old version.
    if (FileStatus failed = filesystem::syncFileSystemOf(backup)) {
        for (const auto& [work, copy] : staged)
            filesystem::removeFile(work);
        report.failures.append(*failed);
        return report;
    }
    for (const auto& [work, copy] : staged) {
        if (FileStatus failed = filesystem::putInPlace(work, copy)) {
            report.failures.append(*failed);
            continue;
        }
        ++report.copied;
        if (copy == backup + kLog)
            report.logCopy = logRead;
    }
    progress.stage(QStringLiteral("Backup Complete"));
    return report;
}
