/*
 * Works out where each of the workstation's settings files lies, by adding a fixed file name to
 * one folder path that the constructor makes end in a slash. A shipped file is sought in three
 * places in turn: this folder, the installed program's shared files, then the copy built into the
 * program. makePrivate creates the folder and narrows the permissions of the folder and of the
 * site file.
 */
#include "core/settings/installfolder.h"

#include "core/folder/foldernames.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>

InstallFolder::InstallFolder(QString folder) : folder_(std::move(folder)) {
    // The slash is added once here so fileNamed can append a bare name: "/a/b" and "/a/b/" both
    // give "/a/b/orbpath".
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
}

InstallFolder InstallFolder::standard() {
    // Not AppConfigLocation: that one also depends on the organisation name.
    return InstallFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/radu2/"));
}

FileStatus InstallFolder::makePrivate() const {
    if (FileStatus failed = filesystem::makeFolderPath(folder_, filesystem::Access::Private))
        return failed;
    // The mode is set whether or not the folder was just made, so a folder left with wider
    // permissions is narrowed as well.
    if (syscalls::chmod(filenames::encode(folder_), 0700) != 0)
        return FileError::fromErrno(folder_, QStringLiteral("protect"), errno);
    const QByteArray site = filenames::encode(siteFile());
    // A site file not written yet is no failure; any other error from chmod is.
    if (syscalls::chmod(site, 0600) != 0 && errno != ENOENT)
        return FileError::fromErrno(siteFile(), QStringLiteral("protect"), errno);
    return std::nullopt;
}

QString InstallFolder::fileNamed(const QString& name) const {
    return folder_ + name;
}

// A copy in this folder wins; then the installed program's shared files (share/radu2 beside its
// own bin folder); then the copy built into the program.
QString InstallFolder::installedOrShipped(const QString& name) const {
    const QString installed = fileNamed(name);
    if (filesystem::exists(installed))
        return installed;
    // applicationDirPath needs an application object, so without one the shared folder is skipped
    // and the built-in copy is used.
    if (QCoreApplication::instance()) {
        const QString shared =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/radu2/") + name;
        if (filesystem::exists(shared))
            return QDir::cleanPath(shared);
    }
    // The last resort is returned without checking that it exists.
    return QStringLiteral(":/radu2/") + name;
}

QString InstallFolder::pathFile() const {
    return fileNamed(QStringLiteral("orbpath"));
}

QString InstallFolder::databaseFile() const {
    return fileNamed(QStringLiteral("database"));
}

QString InstallFolder::siteFile() const {
    return fileNamed(foldernames::kOldSiteFile);
}

QString InstallFolder::modeFile() const {
    return fileNamed(QStringLiteral("data2"));
}

QString InstallFolder::labelSettings() const {
    return fileNamed(QStringLiteral("labels"));
}

QString InstallFolder::stockTake() const {
    return fileNamed(QStringLiteral("stocktake"));
}

QString InstallFolder::workstationFile() const {
    return fileNamed(QStringLiteral("workstation"));
}

QString InstallFolder::productPicture() const {
    return installedOrShipped(QStringLiteral("product.bmp"));
}

QString InstallFolder::helpText() const {
    return installedOrShipped(QStringLiteral("help.txt"));
}

QString InstallFolder::siteDefaults() const {
    return installedOrShipped(QStringLiteral("site-defaults"));
}
