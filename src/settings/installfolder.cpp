/*
 * Resolves the paths of this workstation's settings files inside one install folder, whose path
 * always ends in '/' so names are simply appended. Files that may be installed are taken from the
 * folder when present, and otherwise from the program's built-in Qt resources.
 */
#include "settings/installfolder.h"

#include "platform/filesystem.h"

#include <QStandardPaths>

// Appending only where missing gives "a/" and "a" the same folder.
InstallFolder::InstallFolder(QString folder) : folder_(std::move(folder)) {
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
}

InstallFolder InstallFolder::standard() {
    // Not AppConfigLocation: that one also depends on the organisation name.
    return InstallFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/radu2/"));
}

QString InstallFolder::fileNamed(const QString& name) const {
    return folder_ + name;
}

QString InstallFolder::installedOrShipped(const QString& name) const {
    const QString installed = fileNamed(name);
    // A missing installed copy gives the resource path, so help.txt becomes ":/radu2/help.txt".
    return filesystem::exists(installed) ? installed : QStringLiteral(":/radu2/") + name;
}

QString InstallFolder::pathFile() const {
    return fileNamed(QStringLiteral("orbpath"));
}

QString InstallFolder::siteFile() const {
    return fileNamed(QStringLiteral("data1"));
}

QString InstallFolder::modeFile() const {
    return fileNamed(QStringLiteral("data2"));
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
