#include "core/backup/generations.h"

#include "core/backup/backuprun.h"
#include "core/backup/generationrecord.h"
#include "core/folder/foldernames.h"
#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>

namespace {

struct RecordAsRead {
    std::optional<GenerationRecord> record;  // none where there is none, or it is damaged
    FileStatus damaged;
};

// The record of generations of `backup`. One that does not read as the backup writes it, or is
// no plain file, is damaged, and said so with what the backup does about it; one that cannot be
// read at all says nothing of which generations are the backup's, so no backup is made.
FileResult<RecordAsRead> readRecord(const OpenFolder& backup) {
    const FileResult<QByteArray> bytes =
        backup.read(foldernames::kGenerations, filelimits::kGenerationRecord);
    RecordAsRead read;
    if (bytes.ok()) {
        read.record = GenerationRecord::parse(bytes.value());
        if (!read.record)
            read.damaged =
                FileError::other(backup.pathOf(foldernames::kGenerations), QStringLiteral("read"),
                                 QStringLiteral("it is damaged"));
    } else if (filesystem::isBeyondLimit(bytes.error()) ||
               filesystem::isNotPlainFile(bytes.error())) {
        read.damaged = bytes.error();
    } else if (bytes.error().errorNumber != ENOENT) {
        return bytes.error();
    }
    if (read.damaged)
        read.damaged->reason +=
            QStringLiteral("; no older copy was removed, and those in %1 are left alone")
                .arg(foldernames::kPrevious);
    return read;
}

}  // namespace

Generations::Generations(const OpenFolder& backup, std::optional<OpenFolder> previous,
                         QList<Generation> recorded, qint64 nextNumber, QStringList strangers,
                         FileStatus damagedRecord, QString stamp)
    : backup_(&backup),
      previous_(std::move(previous)),
      recorded_(std::move(recorded)),
      nextNumber_(nextNumber),
      strangers_(std::move(strangers)),
      damagedRecord_(std::move(damagedRecord)),
      stamp_(std::move(stamp)) {}

// A backup folder kept before the record was (or one whose record was lost) holds generations
// the record does not name, and nothing tells them from folders planted or copied in by hand. So
// they are left alone and named, never counted nor removed: no older copy made then is lost, and
// the site removes them when it no longer wants them. The numbers go on from theirs, so names
// still sort in the order the generations were made.
FileResult<Generations> Generations::open(const OpenFolder& backup, const QString& stamp) {
    FileResult<OpenFolder> previous =
        backup.folder(foldernames::kPrevious, filesystem::MakeMissing::No,
                      QStringLiteral("keep older copies in"));
    if (!previous.ok() && previous.error().errorNumber == ENOENT)
        return Generations(backup, std::nullopt, {}, 1, {}, std::nullopt, stamp);
    if (!previous.ok())
        return previous.error();
    const FileResult<QList<OpenFolder::Entry>> entries = previous.value().entries();
    if (!entries.ok())
        return entries.error();

    const FileResult<RecordAsRead> read = readRecord(backup);
    if (!read.ok())
        return read.error();
    const std::optional<GenerationRecord>& record = read.value().record;
    const FileStatus& damaged = read.value().damaged;

    QHash<QString, OpenFolder::Entry::Type> found;
    for (const OpenFolder::Entry& entry : entries.value())
        found.insert(entry.name, entry.type);
    QList<Generation> recorded;
    QSet<QString> generations;
    for (const QString& name : record ? record->names : QStringList()) {
        const auto entry = found.constFind(name);
        if (entry == found.constEnd())
            continue;
        const bool folder = *entry == OpenFolder::Entry::Type::Folder;
        recorded.append({name, folder});
        if (folder)
            generations.insert(name);
    }
    QStringList strangers;
    qint64 largestFound = 0;
    for (const OpenFolder::Entry& entry : entries.value()) {
        if (generations.contains(entry.name))
            continue;
        strangers.append(previous.value().pathOf(entry.name));
        if (entry.type == OpenFolder::Entry::Type::Folder)
            largestFound =
                std::max(largestFound, GenerationRecord::numberOf(entry.name).value_or(0));
    }
    std::sort(strangers.begin(), strangers.end());
    const qint64 nextNumber = GenerationRecord::after(
        record && !record->names.isEmpty() ? *GenerationRecord::numberOf(record->names.last())
                                           : largestFound);

    Generations opened(backup, std::move(previous).value(), std::move(recorded), nextNumber,
                       std::move(strangers), damaged, stamp);
    // Started afresh at once, so the damage is told once, not at every backup.
    if (damaged)
        if (FileStatus failed = opened.writeRecord())
            return *failed;
    return opened;
}

FileStatus Generations::writeRecord() const {
    GenerationRecord record;
    for (const Generation& generation : recorded_)
        record.names.append(generation.name);
    return backup_->replace(foldernames::kGenerations, record.serialize(),
                            stagedName(foldernames::kGenerations));
}

// This backup's generation, made under the next free number. Its name is flushed into "Previous"
// and then into the record before any copy goes into it: a power cut in between leaves at most an
// empty folder the record does not name, which is then left alone.
FileStatus Generations::makeCurrent() {
    if (!previous_) {
        FileResult<OpenFolder> made =
            backup_->folder(foldernames::kPrevious, filesystem::MakeMissing::Yes,
                            QStringLiteral("keep older copies in"));
        if (!made.ok())
            return made.error();
        previous_.emplace(std::move(made).value());
    }
    // A name taken (by anything: a planted link, a folder made by hand) is never used: the next
    // number is free of it. Of one more number than "Previous" held names, one was free then.
    const qsizetype attempts = recorded_.size() + strangers_.size() + 1;
    qint64 number = nextNumber_;
    QString name = GenerationRecord::nameOf(number, stamp_);
    FileStatus made = previous_->makeFolder(name);
    for (qsizetype attempt = 1; made && made->errorNumber == EEXIST && attempt < attempts;
         ++attempt) {
        number = GenerationRecord::after(number);
        name = GenerationRecord::nameOf(number, stamp_);
        made = previous_->makeFolder(name);
    }
    if (made)
        return made;
    if (FileStatus failed = previous_->flush())
        return failed;
    recorded_.append({name, true});
    if (FileStatus failed = writeRecord()) {
        recorded_.removeLast();
        previous_->removeTree(name);
        return failed;
    }
    FileResult<OpenFolder> opened = previous_->folder(name, filesystem::MakeMissing::No,
                                                      QStringLiteral("keep older copies in"));
    if (!opened.ok())
        return opened.error();
    current_.emplace(std::move(opened).value());
    currentName_ = name;
    return std::nullopt;
}

FileResult<const OpenFolder*> Generations::current(const QString& subfolder) {
    if (!current_)
        if (FileStatus failed = makeCurrent())
            return *failed;
    if (subfolder.isEmpty())
        return &*current_;
    if (!currentSubfolder_) {
        FileResult<OpenFolder> opened = current_->folder(subfolder, filesystem::MakeMissing::Yes,
                                                         QStringLiteral("keep older copies in"));
        if (!opened.ok())
            return opened.error();
        currentSubfolder_.emplace(std::move(opened).value());
    }
    return &*currentSubfolder_;
}

FileStatus Generations::keep(const OpenFolder& from, const QString& subfolder,
                             const QString& fileName) {
    const FileResult<const OpenFolder*> into = current(subfolder);
    if (!into.ok())
        return into.error();
    return from.link(fileName, *into.value(), fileName);
}

FileStatus Generations::flush() const {
    if (currentSubfolder_)
        if (FileStatus failed = currentSubfolder_->flush())
            return failed;
    return current_ ? current_->flush() : std::nullopt;
}

std::optional<QString> Generations::newestCopy(const QString& fileName,
                                               bool (*good)(const QByteArray& bytes)) const {
    if (!previous_)
        return std::nullopt;
    for (auto generation = recorded_.crbegin(); generation != recorded_.crend(); ++generation) {
        if (!generation->folder)
            continue;
        const FileResult<OpenFolder> folder =
            previous_->folder(generation->name, filesystem::MakeMissing::No,
                              QStringLiteral("read older copies from"));
        if (!folder.ok())
            continue;
        const FileResult<QByteArray> bytes = folder.value().read(fileName, filelimits::kStockFile);
        if (bytes.ok() && good(bytes.value()))
            return foldernames::kPrevious + u'/' + generation->name + u'/' + fileName;
    }
    return std::nullopt;
}

// Removed before the record stops naming them: a power cut in between leaves the record naming a
// folder that is gone, or half gone and removed again next time, never a generation unnamed.
FileStatus Generations::prune(int count) {
    qsizetype kept = std::count_if(recorded_.cbegin(), recorded_.cend(),
                                   [](const Generation& each) { return each.folder; });
    bool removed = false;
    for (qsizetype i = 0; kept > count && i < recorded_.size();) {
        if (!recorded_[i].folder || recorded_[i].name == currentName_) {
            ++i;
            continue;
        }
        if (FileStatus failed = previous_->removeTree(recorded_[i].name))
            return failed;
        recorded_.removeAt(i);
        --kept;
        removed = true;
    }
    // Written only when something was removed: a quiet backup waits on the disk for nothing.
    if (!removed)
        return std::nullopt;
    if (FileStatus failed = previous_->flush())
        return failed;
    return writeRecord();
}
