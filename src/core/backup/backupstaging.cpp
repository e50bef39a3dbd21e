#include "core/backup/backuprun.h"

#include "core/backup/stockdamage.h"
#include "core/folder/datafolder.h"
#include "core/folder/foldernames.h"
#include "core/folder/stockname.h"
#include "core/ports/twohalves.h"
#include "core/sys/filelimits.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace {

// The stock files; the log and the folder's own files are no stock lines.
bool isStockFile(const QString& name) {
    return name != foldernames::kLog && !stockname::isSkippedByListings(name) &&
           stockname::isSafe(name);
}

}  // namespace

QString stagedName(const QString& name) {
    return QStringLiteral(".~") + name + QStringLiteral(".tmp");
}

bool isStaged(const QString& name) {
    return name.startsWith(QStringLiteral(".~")) && name.endsWith(QStringLiteral(".tmp"));
}

// Below this many files a second thread costs more than it saves.
constexpr qsizetype kFilesWorthAThread = 512;

// A look at each data file is most of what a backup with little to copy does, so the files are
// looked at in two halves at once; the threads only read what they share.
QList<const BackupManifest::Entry*> BackupRun::vouchedCopies(const BackupPlace& place,
                                                             const QStringList& names) const {
    // The copy is looked at too: its change time is the one stamp nobody can set back, so a copy
    // written over in place, or removed and made again under the same inode, is never taken for
    // the one the manifest recorded.
    const auto vouched = [&](const QString& name) -> const BackupManifest::Entry* {
        // The log is written in place: it is read under the writer lock whatever its stamp.
        if (name == foldernames::kLog || !place.copiesListed)
            return nullptr;
        // A file the manifest has no entry for, or one whose own stamp moved, is compared
        // whatever its copy's stamp is: the copy is not looked at twice.
        const BackupManifest::Entry* recorded = lastBackup_.entryOf(place.relative(name));
        if (!recorded)
            return nullptr;
        const FileResult<filesystem::Stamp> stamp = place.data->stampOf(name);
        if (!stamp.ok() || stamp.value() != recorded->file)
            return nullptr;
        const FileResult<filesystem::Stamp> copyStamp = place.backup->stampOf(name);
        return copyStamp.ok() &&
                       lastBackup_.vouchesFor(*recorded, {stamp.value(), copyStamp.value()})
                   ? recorded
                   : nullptr;
    };
    QList<const BackupManifest::Entry*> all;
    all.reserve(names.size());
    for (QList<const BackupManifest::Entry*>&half :
         inTwoHalves(names.size(), kFilesWorthAThread, [&](qsizetype begin, qsizetype end) {
             QList<const BackupManifest::Entry*> some;
             some.reserve(end - begin);
             for (qsizetype i = begin; i < end; ++i)
                 some.append(vouched(names[i]));
             return some;
         }))
        all.append(std::move(half));
    return all;
}

// Copies the manifest vouches for are kept as they are; of the rest, only what differs from its
// copy is written, unflushed, beside the copy it is to replace.
void BackupRun::backUp(const BackupPlace& place, const QStringList& names, int& done, int total) {
    const QList<const BackupManifest::Entry*> vouched = vouchedCopies(place, names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        progress_.advance(++done, total);
        if (vouched[i]) {
            thisBackup_.record(place.relative(names[i]), *vouched[i]);
            ++report_.copied;
        } else {
            stage(place, names[i]);
        }
    }
}

void BackupRun::stage(const BackupPlace& place, const QString& name) {
    const QString relative = place.relative(name);
    const FileResult<filesystem::Stamp> copyStamp = place.backup->stampOf(name);
    // A copy that could not be looked at is no missing copy: it would be replaced unkept.
    if (!copyStamp.ok() && copyStamp.error().errorNumber != ENOENT &&
        !filesystem::isNotPlainFile(copyStamp.error()))
        return fail(copyStamp.error(), name);
    // The log is written in place, so it is read under the writer lock; every other file of the
    // data folder only ever changes by rename, or only grows, and is read as it stands.
    std::optional<QByteArray> content;
    std::optional<filesystem::OpenFile> file;
    std::optional<filesystem::Stamp> stamp;
    const FileLimit& limit = isStockFile(name) && place.subfolder.isEmpty() ? filelimits::kStockFile
                             : place.subfolder.isEmpty()                    ? filelimits::kLog
                                                         : filelimits::kHistoryDay;
    if (name == foldernames::kLog) {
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
        stamp = file->stamp();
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
        if (stockFile) {
            // Its copy is read whole: a stock file that looks damaged is told by its copy.
            const FileResult<QByteArray> copy = place.backup->read(name, limit);
            if (copy.ok()) {
                copyBytes = copy.value();
                same = copy.value() == *content;
            }
        } else if (content) {
            const FileResult<filesystem::OpenFile> copy = place.backup->openFile(name, O_RDONLY);
            // A copy that cannot be read is no copy to keep: it is replaced.
            if (copy.ok()) {
                const FileResult<bool> equal =
                    filesystem::sameContent(*content, copy.value(), place.backup->pathOf(name));
                same = equal.ok() && equal.value();
            }
        } else {
            const FileResult<filesystem::OpenFile> copy = place.backup->openFile(name, O_RDONLY);
            if (copy.ok() && copy.value().size() == file->size()) {
                const FileResult<bool> equal = filesystem::sameContent(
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
    // From the open file where there is one, so the file system may share its blocks (a reflink)
    // or copy on the server, never moving the bytes through this workstation; it is the version
    // read and compared above, as much of it as was read. The log was read under the lock, and is
    // written from that reading.
    const auto makeCopy = [&] {
        return file ? place.backup->createCopy(
                          work, *file,
                          content ? std::optional<qint64>(content->size()) : std::nullopt)
                    : place.backup->create(work, *content);
    };
    // Staged copies left by a dead backup were removed as the run began; anything else under
    // that name was put there since, and is removed (never followed) before trying again.
    FileStatus failed = makeCopy();
    if (failed && failed->errorNumber == EEXIST) {
        if (FileStatus notRemoved = place.backup->remove(work))
            return fail(*notRemoved, name);
        failed = makeCopy();
    }
    if (failed) {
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
    const auto drop = [this](const StagedCopy& each, const FileError& error) {
        each.place->backup->remove(stagedName(each.name));
        fail(error, each.name);
    };
    if (FileStatus failed = backup_->flushFileSystem()) {
        for (const StagedCopy& each : staged_)
            drop(each, *failed);
        return;
    }
    QList<StagedCopy> ready;
    for (const StagedCopy& each : staged_) {
        if (each.replacesCopy)
            if (FileStatus failed =
                    generations_->keep(*each.place->backup, each.place->subfolder, each.name)) {
                drop(each, *failed);
                continue;
            }
        ready.append(each);
    }
    if (FileStatus failed = generations_->flush()) {
        for (const StagedCopy& each : ready)
            if (each.replacesCopy)
                drop(each, *failed);
        ready.removeIf([](const StagedCopy& each) { return each.replacesCopy; });
    }
    for (const StagedCopy& each : ready) {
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
