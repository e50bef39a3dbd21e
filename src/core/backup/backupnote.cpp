/*
 * Ends a backup run by bringing the manifest and the note up to date in the backup folder, each
 * put in place through its staged name. The manifest is written only when it would save a
 * comparison next time. The note is built as CRLF lines, and a run with failures carries over the
 * date line of the earlier note. A failure to write either is reported without stopping the other.
 */
#include "core/backup/backuprun.h"

#include "core/folder/foldernames.h"
#include "core/ports/clock.h"
#include "core/sys/filelimits.h"
#include "core/text/textformat.h"

namespace {

// Used both to write the date line and to find it again in an earlier note, so a change here loses
// the date kept in notes already written.
const QString kLastComplete = QStringLiteral("Last Backup Done On ");

QString stampText(const Clock& clock) {
    return clock.shortDate() + QStringLiteral(" AT ") + clock.timeOfDay();
}

QByteArray backupNote(const QString& lastComplete, const QString& incomplete) {
    QStringList lines = {QStringLiteral("In the event of a corrupt data file"),
                         QStringLiteral("copy the file from here to the data folder."),
                         lastComplete};
    if (!incomplete.isEmpty())
        lines.append(incomplete);
    lines.append(QStringLiteral("Older copies are in the folder %1, one folder for each "
                                "backup that replaced them.")
                     .arg(foldernames::kPrevious));
    return crlfLines(lines);
}

}  // namespace

// The note says when the last complete backup was: a backup that missed a file leaves that date
// standing and says it was not complete.
void BackupRun::writeManifestAndNote() {
    if (thisBackup_.worthWritingOver(lastBackup_))
        if (FileStatus failed = backup_->replace(foldernames::kManifest, thisBackup_.serialize(),
                                                 stagedName(foldernames::kManifest)))
            fail(*failed);
    QString lastComplete = kLastComplete + stampText(clock_);
    QString incomplete;
    if (!report_.failures.isEmpty()) {
        lastComplete = QStringLiteral("No Complete Backup Has Been Made Yet");
        // If the old note cannot be read, or has no line with this prefix, the note says no
        // complete backup has been made.
        const FileResult<QByteArray> old =
            backup_->read(foldernames::kBackupNote, filelimits::kSettingsFile);
        if (old.ok())
            for (const QString& line : readFileFields(old.value()))
                if (line.startsWith(kLastComplete))
                    lastComplete = line;
        // With 3 failures this reads "The Backup Of <date> AT <time> Was Not Complete: 3 Files
        // Kept Their Previous Copies."
        incomplete = QStringLiteral(
                         "The Backup Of %1 Was Not Complete: %2 Files Kept Their "
                         "Previous Copies.")
                         .arg(stampText(clock_))
                         .arg(report_.failures.size());
    }
    if (FileStatus failed =
            backup_->replace(foldernames::kBackupNote, backupNote(lastComplete, incomplete),
                             stagedName(foldernames::kBackupNote)))
        fail(*failed);
}
