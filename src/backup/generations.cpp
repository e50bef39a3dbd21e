/*
 * Keeps the older copies of one backup under "Previous/<generation name>/" of the backup folder.
 * keep gives a copy a second place there before it is replaced, moveAway also removes it from the
 * backup, newestCopy searches the generations newest first, and prune removes the oldest. The
 * generation folder is checked and made on the first keep, and made_ spares the later calls of the
 * same run that work.
 */
#include "backup/generations.h"

#include "platform/filesystem.h"
#include "platform/syscalls.h"
#include "stock/datafolder.h"

#include <QDir>

#include <algorithm>

Generations::Generations(QString backup, QString name)
    : backup_(std::move(backup)), name_(std::move(name)) {}

QString Generations::keptAs(const QString& fileName) const {
    // The path is relative to the backup folder: for fileName "A" it is "Previous/" + name_ +
    // "/A".
    return folderName() + u'/' + name_ + u'/' + fileName;
}

// The folder of generations is refused when it is a link: old copies would go wherever it points.
FileStatus Generations::ensureFolder() {
    // After one success, later keeps skip the type check and the folder making.
    if (made_)
        return std::nullopt;
    const QString previous = backup_ + folderName();
    const FileResult<filesystem::EntryType> type = filesystem::entryType(previous);
    if (!type.ok())
        return type.error();
    // A missing Previous is made below; anything that is neither missing nor a real folder is
    // refused.
    if (type.value() != filesystem::EntryType::Missing &&
        type.value() != filesystem::EntryType::Folder)
        return FileError::other(previous, QStringLiteral("keep older copies in"),
                                QStringLiteral("it is not a folder of the backup folder"));
    if (FileStatus failed = filesystem::makeFolderPath(previous + u'/' + name_))
        return failed;
    // made_ is set only after the folder exists, so a failure here is tried again on the next
    // keep.
    made_ = true;
    return std::nullopt;
}

FileStatus Generations::keep(const QString& fileName) {
    if (FileStatus failed = ensureFolder())
        return failed;
    // A file of a subfolder (the history's) keeps its folder in the generation.
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // slash > 0 leaves names without a slash at the top of the generation; "sub/A" first makes
    // "Previous/<name_>/sub".
    if (slash > 0)
        if (FileStatus failed = filesystem::makeFolderPath(backup_ + keptAs(fileName.first(slash))))
            return failed;
    // The size limit for reading is the one the data folder sets for that file name.
    return filesystem::linkOrCopy(backup_ + fileName, backup_ + keptAs(fileName),
                                  DataFolder::limitOf(fileName));
}

FileStatus Generations::moveAway(const QString& fileName) {
    if (FileStatus failed = keep(fileName))
        return failed;
    // The copy is removed only after it has been kept, so a failed keep leaves it in the backup.
    return filesystem::removeFile(backup_ + fileName);
}

std::optional<QString> Generations::newestCopy(const QString& fileName,
                                               bool (*good)(const QByteArray& bytes)) const {
    // Reversed name order puts the latest dated generation first, and symbolic links are left out
    // of the listing.
    QStringList generations = QDir(backup_ + folderName())
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                             QDir::Name | QDir::Reversed);
    for (const QString& generation : generations) {
        const QString relative = folderName() + u'/' + generation + u'/' + fileName;
        const FileResult<QByteArray> bytes =
            filesystem::readWholeFile(backup_ + relative, DataFolder::limitOf(fileName));
        // A copy that cannot be read or fails good is passed over for the next older generation.
        if (bytes.ok() && good(bytes.value()))
            return relative;
    }
    return std::nullopt;
}

// Generation names sort by their date and time, so the oldest come first.
FileStatus Generations::prune(int count) const {
    QStringList generations =
        QDir(backup_ + folderName())
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    // With 5 generations and count 2, i runs 0 to 2 and removes the oldest three. A count at or
    // above the number of generations removes none, and the first failed removal stops the loop.
    for (qsizetype i = 0; i + count < generations.size(); ++i) {
        const QString folder = backup_ + folderName() + u'/' + generations[i];
        // QDir removes links inside as links, never what they point to.
        if (!QDir(folder).removeRecursively())
            return FileError::other(folder, QStringLiteral("remove"),
                                    QStringLiteral("the older copies could not all be removed"));
    }
    return std::nullopt;
}
