#include "core/sheets/savetable.h"

#include "core/folder/foldernames.h"
#include "core/sheets/csvfile.h"
#include "core/sheets/xlsxfile.h"
#include "core/sys/openfolder.h"
#include "core/sys/syscalls.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace sheets {
namespace {

const QString kNothingSaved = QStringLiteral("Nothing Was Saved");

bool isCsv(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

bool diskFull(const FileError& error) {
    return error.errorNumber == ENOSPC || error.errorNumber == EDQUOT;
}

SaveOutcome failure(const QString& message) {
    return {SaveOutcome::Kind::Failed, message};
}

// A failure while the work file was made and written: the folder's or the disk's fault.
SaveOutcome writeFailure(const FileError& error, const QString& folder, const QString& path) {
    if (diskFull(error))
        return failure(QStringLiteral("The Disk Is Full, ") + kNothingSaved +
                       QStringLiteral(" As ") + path);
    if (error.errorNumber == EACCES || error.errorNumber == EPERM || error.errorNumber == EROFS ||
        error.errorNumber == ENOENT || error.errorNumber == ENOTDIR)
        return failure(QStringLiteral("The Folder ") + folder +
                       QStringLiteral(" Cannot Be Written To (") + error.reason +
                       QStringLiteral("), ") + kNothingSaved);
    return failure(error.message() + QStringLiteral("\r\n") + kNothingSaved);
}

// A failure to put the finished file in place of the name: whatever stands there is kept.
SaveOutcome replaceFailure(const FileError& error, const QString& path) {
    if (diskFull(error))
        return failure(QStringLiteral("The Disk Is Full, ") + kNothingSaved +
                       QStringLiteral(" As ") + path);
    return failure(QStringLiteral("The File ") + path +
                   QStringLiteral(" Is In Use Or Cannot Be Replaced (") + error.reason +
                   QStringLiteral("), ") + kNothingSaved);
}

SaveOutcome writeInPlace(const OpenFolder& folder, const QString& name, const QByteArray& bytes,
                         const QString& path) {
    // A work name of its own, whatever the chosen name is: one as long as a name may be is still
    // saved, and no file another program left or planted beside it is ever taken for this one.
    const QString workName =
        QStringLiteral(".~radu2-%1-%2.tmp")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    FileStatus failed = folder.create(workName, bytes);
    if (!failed) {
        const FileResult<filesystem::OpenFile> work = folder.openFile(workName, O_RDONLY);
        if (!work.ok())
            failed = work.error();
        else if (syscalls::fsync(work.value().fd()) != 0)
            failed = FileError::fromErrno(folder.pathOf(workName), QStringLiteral("write"), errno);
    }
    if (failed) {
        folder.remove(workName);
        return writeFailure(*failed, folder.path(), path);
    }
    if (FileStatus renamed = folder.rename(workName, folder, name)) {
        folder.remove(workName);
        return replaceFailure(*renamed, path);
    }
    if (FileStatus flushed = folder.flush())
        return failure(flushed->message() + QStringLiteral("\r\n") + path +
                       QStringLiteral(" May Not Survive A Power Cut"));
    return {};
}

}  // namespace

QString offeredFileName(const Table& table, const QDate& day) {
    return table.fileStem + u'-' + day.toString(Qt::ISODate) + QStringLiteral(".xlsx");
}

// Whether the folder opened is a data folder: this workstation's (by the file system's own
// identity of both), or any that holds the writer lock, which the same share mounted a second
// way (a desktop's own SMB mount beside the one in fstab) shows under other numbers.
bool isDataFolder(const OpenFolder& folder, const QString& dataFolder) {
    const FileResult<bool> lockMissing = folder.missing(foldernames::kWriterLock);
    if (!lockMissing.ok() || !lockMissing.value())
        return true;
    struct stat chosen {};
    struct stat data {};
    return syscalls::fstat(folder.fd(), &chosen) == 0 &&
           syscalls::stat(QFile::encodeName(dataFolder), &data) == 0 &&
           chosen.st_dev == data.st_dev && chosen.st_ino == data.st_ino;
}

SaveOutcome saveTable(const Table& table, const QString& path, const QString& dataFolder,
                      Progress& progress) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folderPath = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return failure(QStringLiteral("No File Name Was Given, ") + kNothingSaved);
    const FileResult<OpenFolder> folder = OpenFolder::open(folderPath);
    if (!folder.ok())
        return writeFailure(folder.error(), folderPath, path);
    if (isDataFolder(folder.value(), dataFolder))
        return failure(QStringLiteral("Lists Cannot Be Saved In The Data Folder, Where Every "
                                      "Workstation Would Take Them For Stock. ") +
                       kNothingSaved);

    const MadeFile made = isCsv(path) ? csvFile(table, progress) : xlsxFile(table, progress);
    switch (made.outcome) {
        case MadeFile::Outcome::Cancelled:
            return {SaveOutcome::Kind::Cancelled,
                    QStringLiteral("Saving Cancelled, ") + kNothingSaved};
        case MadeFile::Outcome::Failed:
            return failure(made.failure + QStringLiteral("\r\n") + kNothingSaved);
        case MadeFile::Outcome::Made:
            break;
    }
    SaveOutcome written = writeInPlace(folder.value(), name, made.bytes, path);
    if (written.kind == SaveOutcome::Kind::Saved)
        written.message = table.name + QStringLiteral(" Saved As ") + path;
    return written;
}

}  // namespace sheets
