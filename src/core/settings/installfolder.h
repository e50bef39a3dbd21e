#pragma once

#include "core/sys/fileerror.h"

#include <QString>

// The workstation's own folder of settings files ($XDG_CONFIG_HOME/radu2/), apart from the shared
// data folder. The file names and their line contents are those every workstation has always had.
class InstallFolder {
public:
    explicit InstallFolder(QString folder);

    // The standard place: the user's configuration folder followed by "radu2".
    static InstallFolder standard();

    const QString& path() const { return folder_; }

    // Makes the folder where it is missing, and keeps it and the site file readable by the user
    // alone: the site file holds the hashes of the access code and the password, and a 3-digit
    // code falls to anyone who can read its hash.
    FileStatus makePrivate() const;

    QString pathFile() const;         // "orbpath": where the data folder is
    QString databaseFile() const;     // "database": the record's database server, if any
    QString siteFile() const;         // "data1": reserved line, site access code, lock password
    QString modeFile() const;         // "data2": present exactly when the workstation is view-only
    QString labelSettings() const;    // "labels": paper, printer, next label, print on adding
    QString stockTake() const;        // "stocktake": the count in progress, kept off the share
    QString workstationFile() const;  // "workstation": the name this workstation's records carry

    // Files that ship with the program; a copy placed in this folder wins over the shipped one.
    QString productPicture() const;  // "product.bmp"
    QString helpText() const;        // "help.txt"
    QString siteDefaults() const;    // "site-defaults": what set-up writes into the site file

private:
    QString fileNamed(const QString& name) const;
    QString installedOrShipped(const QString& name) const;

    QString folder_;
};
