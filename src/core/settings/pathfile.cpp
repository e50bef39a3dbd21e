/*
 * Reads, parses, writes and removes the path file that records the data folder, and tells whether
 * the workstation is set up. readDataFolderPath reads the whole file and passes its bytes to
 * parseDataFolderPath. That function decodes them as file-system names and splits them into
 * fields. writeDataFolderPath writes the encoded path with a CRLF line end.
 */
#include "core/settings/pathfile.h"

#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

bool isSetUp(const InstallFolder& install) {
    // Either file is enough, so a workstation whose record is on a database server counts as set
    // up without a path file.
    return filesystem::exists(install.pathFile()) || filesystem::exists(install.databaseFile());
}

// The path is kept as the file system's own bytes, not in the data folder's code page: a folder
// under "Łódź" must be found again.
FileResult<QString> readDataFolderPath(const InstallFolder& install) {
    const FileResult<QByteArray> bytes = filesystem::readWholeFile(
        install.pathFile(), filelimits::kSettingsFile, filesystem::Links::Follow);
    if (!bytes.ok())
        return bytes.error();
    std::optional<QString> path = parseDataFolderPath(bytes.value());
    if (!path)
        return FileError::other(install.pathFile(), QStringLiteral("read"),
                                QStringLiteral("it holds no data folder path"));
    return *path;
}

std::optional<QString> parseDataFolderPath(const QByteArray& bytes) {
    const QStringList fields = readFields(filenames::decode(bytes));
    // An empty file, or one whose last field is blank, yields nothing; readDataFolderPath turns
    // that into a read error naming the path file.
    if (fields.isEmpty() || fields.constLast().isEmpty())
        return std::nullopt;
    return fields.constLast();
}

FileStatus writeDataFolderPath(const InstallFolder& install, const QString& dataFolderPath) {
    return filesystem::replaceFile(install.pathFile(), filenames::encode(dataFolderPath) + "\r\n",
                                   filesystem::Access::Private);
}

FileStatus removePathFile(const InstallFolder& install) {
    return filesystem::removeFile(install.pathFile());
}
