#pragma once

#include "core/settings/installfolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private home for one test: the user's configuration folder (so the install folder), the
// documents folder and a place for data folders all live in one temporary folder.
class TempHome {
public:
    TempHome();

    QString path(const QString& relative = {}) const;
    InstallFolder install() const;

    // Makes the install folder hold what a completed set-up leaves, for a data folder made
    // under `folder`; the site file gets the given plain lines.
    void setUp(const QString& folder,
               const QStringList& siteLines = {QStringLiteral("ORB SITE SETTINGS"),
                                               QStringLiteral("814"), QStringLiteral("kvtq")});

private:
    QTemporaryDir dir_;
};

// A path is in the program's own form (see filenames.h), so a test may name a file in the older
// program's code page.
QByteArray fileBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// The names in a folder, hidden ones, links and pipes included, sorted.
QStringList folderEntries(const QString& folder);
