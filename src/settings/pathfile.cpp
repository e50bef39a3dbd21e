/*
 * Reads, writes and removes the path file at the install folder's path for it; isSetUp reports
 * only whether that file exists.
 */
#include "settings/pathfile.h"

#include "platform/filesystem.h"
#include "platform/textformat.h"

bool isSetUp(const InstallFolder& install) {
    return filesystem::exists(install.pathFile());
}

FileResult<QString> readDataFolderPath(const InstallFolder& install) {
    // Links are followed, so the path file may be a symbolic link.
    FileResult<QStringList> fields = filesystem::readFieldsOfFile(install.pathFile(), filesystem::Links::Follow);
    if (!fields.ok())
        return fields.error();
    // An empty file, or one whose last field is empty, is an error rather than an empty path.
    if (fields.value().isEmpty() || fields.value().constLast().isEmpty())
        return FileError::other(install.pathFile(), QStringLiteral("read"),
                                QStringLiteral("it holds no data folder path"));
    return fields.value().constLast();
}

FileStatus writeDataFolderPath(const InstallFolder& install, const QString& dataFolderPath) {
    return filesystem::replaceFile(install.pathFile(), crlfLines({dataFolderPath}),
                                   filesystem::Access::Private);
}

FileStatus removePathFile(const InstallFolder& install) {
    return filesystem::removeFile(install.pathFile());
}
