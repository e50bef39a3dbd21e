#include "core/backup/generations.h"

#include "core/folder/foldernames.h"
#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

namespace {

const QRegularExpression kNumbered(
    QStringLiteral("^(\\d{1,15}) \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d$"));
const QRegularExpression kUnnumbered(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d$"));

}  // namespace

bool Generations::olderFirst(const Generation& a, const Generation& b) {
    return a.number != b.number ? a.number < b.number : a.name < b.name;
}

Generations::Generations(const OpenFolder& backup, std::optional<OpenFolder> previous,
                         QList<Generation> existing, QStringList strangers, QString stamp)
    : backup_(&backup),
      previous_(std::move(previous)),
      existing_(std::move(existing)),
      strangers_(std::move(strangers)),
      stamp_(std::move(stamp)) {}

FileResult<Generations> Generations::open(const OpenFolder& backup, const QString& stamp) {
    FileResult<OpenFolder> previous = backup.folder(foldernames::kPrevious, filesystem::MakeMissing::No,
                                                    QStringLiteral("keep older copies in"));
    if (!previous.ok() && previous.error().errorNumber == ENOENT)
        return Generations(backup, std::nullopt, {}, {}, stamp);
    if (!previous.ok())
        return previous.error();
    const FileResult<QList<OpenFolder::Entry>> entries = previous.value().entries();
    if (!entries.ok())
        return entries.error();
    QList<Generation> existing;
    QStringList strangers;
    for (const OpenFolder::Entry& entry : entries.value()) {
        const QRegularExpressionMatch numbered = kNumbered.match(entry.name);
        const bool folder = entry.type == OpenFolder::Entry::Type::Folder;
        if (folder && numbered.hasMatch())
            existing.append({numbered.captured(1).toLongLong(), entry.name});
        else if (folder && kUnnumbered.match(entry.name).hasMatch())
            existing.append({0, entry.name});
        else
            strangers.append(previous.value().pathOf(entry.name));
    }
    std::sort(existing.begin(), existing.end(), olderFirst);
    std::sort(strangers.begin(), strangers.end());
    return Generations(backup, std::move(previous).value(), std::move(existing),
                       std::move(strangers), stamp);
}

// This backup's generation, made at first need under the next free number, and its subfolder.
FileResult<const OpenFolder*> Generations::current(const QString& subfolder) {
    if (!previous_) {
        FileResult<OpenFolder> made = backup_->folder(foldernames::kPrevious, filesystem::MakeMissing::Yes,
                                                      QStringLiteral("keep older copies in"));
        if (!made.ok())
            return made.error();
        previous_.emplace(std::move(made).value());
    }
    if (!current_) {
        qint64 number = existing_.isEmpty() ? 1 : existing_.last().number + 1;
        for (;; ++number) {
            const QString name =
                QStringLiteral("%1 %2").arg(number, 6, 10, QChar(u'0')).arg(stamp_);
            // A name taken (by anything: a planted link, a folder made by hand) is never used:
            // the next number is free of it.
            const FileStatus made = previous_->makeFolder(name);
            if (made && made->errorNumber == EEXIST)
                continue;
            if (made)
                return *made;
            if (FileStatus failed = previous_->flush())
                return *failed;
            FileResult<OpenFolder> opened = previous_->folder(
                name, filesystem::MakeMissing::No, QStringLiteral("keep older copies in"));
            if (!opened.ok())
                return opened.error();
            current_.emplace(std::move(opened).value());
            currentName_ = name;
            existing_.append({number, name});
            break;
        }
    }
    if (subfolder.isEmpty())
        return &*current_;
    if (!currentSubfolder_) {
        FileResult<OpenFolder> opened = current_->folder(subfolder, filesystem::MakeMissing::Yes,
                                                         QStringLiteral("keep older copies in"));
        if (!opened.ok())
            return opened.error();
        currentSubfolder_.emplace(std::move(opened).value());
        subfolderName_ = subfolder;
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
    for (auto generation = existing_.crbegin(); generation != existing_.crend(); ++generation) {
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

FileStatus Generations::prune(int count) {
    if (!previous_)
        return std::nullopt;
    bool removed = false;
    while (existing_.size() > count && existing_.first().name != currentName_) {
        if (FileStatus failed = previous_->removeTree(existing_.first().name))
            return failed;
        existing_.removeFirst();
        removed = true;
    }
    // A flush with nothing removed would cost a quiet backup a wait on the disk for nothing.
    return removed ? previous_->flush() : std::nullopt;
}
