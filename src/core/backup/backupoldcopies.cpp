#include "core/backup/backuprun.h"

#include <QSet>

// Under the backup lock, a staged copy belongs to a backup that died: no other is running.
FileResult<QStringList> BackupRun::tidyAndFindGone(const OpenFolder& folder,
                                                   const QStringList& current, bool ownNamesStay) {
    const QSet<QString> wanted(current.cbegin(), current.cend());
    QStringList staged, gone;
    if (FileStatus failed = folder.forEachEntry([&](const OpenFolder::Entry& entry) {
            if (entry.type != OpenFolder::Entry::Type::PlainFile)
                return;
            if (isStaged(entry.name))
                staged.append(entry.name);
            else if (!entry.name.startsWith(u'.') && !wanted.contains(entry.name) &&
                     !(ownNamesStay && isBackupsOwnName(entry.name)))
                gone.append(entry.name);
        }))
        return *failed;
    // Removed once the listing is read through: removing while it is read may make it skip.
    for (const QString& name : staged)
        if (FileStatus failed = folder.remove(name))
            fail(*failed);
    return gone;
}

// Copies of files the data folder no longer has go to this backup's generation. Each is linked
// there and the generation flushed before the copy is removed, and removed only when its file is
// still gone: another workstation may have made it again meanwhile.
void BackupRun::moveAwayGone(const BackupPlace& place, const QStringList& gone) {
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
