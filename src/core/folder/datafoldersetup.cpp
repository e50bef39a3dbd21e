/*
 * Makes the data folder "Data" under the chosen folder, then its backup folder and note, the empty
 * log and the warning file, each created only where missing, and returns the data folder's path.
 */
#include "core/folder/datafoldersetup.h"

#include "core/folder/foldernames.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

FileResult<QString> createDataFolder(const QString& chosenFolder) {
    // Both "/srv" and "/srv/" give "/srv/Data/".
    const QString dataFolder = withSlash(chosenFolder) + QStringLiteral("Data/");
    // The folder is made only where it holds no log yet; a folder with a log is completed as it
    // stands.
    if (!filesystem::exists(dataFolder + foldernames::kLog))
        if (FileStatus failed = filesystem::makeFolder(dataFolder))
            return *failed;

    const QString backupFolder = dataFolder + foldernames::kBackup + u'/';
    const QString backupNote = backupFolder + foldernames::kBackupNote;
    // The backup folder is made only where its note is missing.
    if (!filesystem::exists(backupNote)) {
        if (FileStatus failed = filesystem::makeFolder(backupFolder))
            return *failed;
        if (FileStatus failed = filesystem::createFileIfMissing(
                backupNote,
                crlfLines({QStringLiteral("In the event of a corrupt data file,"),
                           QStringLiteral("Copy the file from here to the Data Dir.")})))
            return *failed;
    }
    if (FileStatus failed = filesystem::createFileIfMissing(dataFolder + foldernames::kLog, {}))
        return *failed;
    if (FileStatus failed = filesystem::createFileIfMissing(
            dataFolder + foldernames::kWarning,
            crlfLines({QStringLiteral("DO NOT MODIFY FILES IN THIS FOLDER")})))
        return *failed;
    return dataFolder;
}
