#include "core/folder/setaside.h"

#include "core/folder/foldernames.h"
#include "core/sys/filenames.h"

#include <QDateTime>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// How much of a name set aside from the work folder its new name keeps.
constexpr qsizetype kAsideNameBytes = 100;

// The end of the name of an entry set aside: when, and by which process.
QString setAsideWhen() {
    return QStringLiteral("-%1-%2")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
        .arg(::getpid());
}

}  // namespace

FileError setAside(const OpenFolder& folder, const QString& name, const QString& why) {
    const QString asideName = name + QStringLiteral("-rejected") + setAsideWhen();
    QString outcome =
        QStringLiteral("it was set aside as \"%1\" and nothing was changed, please try again")
            .arg(asideName);
    if (const FileStatus failed = folder.rename(name, folder, asideName))
        outcome =
            QStringLiteral(
                "it could not be set aside (%1), so nothing can be changed until it is removed")
                .arg(QString::fromLocal8Bit(std::strerror(failed->errorNumber)));
    else
        folder.flush();  // no failure: the entry is out of the way already
    return FileError::other(folder.pathOf(name), QStringLiteral("use"),
                            why + QStringLiteral("; ") + outcome);
}

// Only a lock holder makes work files, so whatever the next one finds there belongs to a writer
// that died; and finding it costs a look at a folder that is nearly always empty, not at every
// file. Writers make nothing but plain files there: anything else (a folder, a link, a pipe) was
// put there by hand, would stand in a writer's way for ever (named like its work file) or slow
// every change, and is moved out once, beside the work folder, by a name that says what it was.
// Everything is done through the folders opened once, so no name can lead elsewhere meanwhile.
FileStatus clearWorkFolder(const OpenFolder& data) {
    const FileResult<OpenFolder> work =
        data.folder(foldernames::kWork, filesystem::MakeMissing::No, QStringLiteral("list"));
    if (!work.ok()) {
        const int error = work.error().errorNumber;
        if (error == ENOENT) {
            if (FileStatus failed = data.makeFolder(foldernames::kWork))
                return failed;
            data.flush();  // as for any new name: a folder that cannot be flushed is no failure
            return std::nullopt;
        }
        // Through a link the work files would be written wherever it points.
        if (error == ELOOP || error == ENOTDIR)
            return setAside(data, foldernames::kWork,
                            QStringLiteral("it is no folder of the data folder"));
        return work.error();
    }
    const FileResult<QList<OpenFolder::Entry>> entries = work.value().entries();
    if (!entries.ok())
        return entries.error();
    bool setAnyAside = false;
    for (const OpenFolder::Entry& entry : entries.value()) {
        if (entry.type == OpenFolder::Entry::Type::PlainFile) {
            if (FileStatus failed = work.value().remove(entry.name))
                return failed;
            continue;
        }
        // Cut short, so the new name stays within what a file system allows.
        const QString aside =
            foldernames::kWork + QStringLiteral("-rejected-") +
            filenames::decode(filenames::encode(entry.name).left(kAsideNameBytes)) + setAsideWhen();
        if (FileStatus failed = work.value().rename(entry.name, data, aside)) {
            if (failed->errorNumber != ENOENT)
                return FileError::fromErrno(work.value().pathOf(entry.name),
                                            QStringLiteral("set aside"), failed->errorNumber);
            continue;
        }
        setAnyAside = true;
    }
    if (setAnyAside)
        data.flush();
    return std::nullopt;
}
