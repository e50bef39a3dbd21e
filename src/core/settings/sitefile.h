#pragma once

#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

#include <QByteArray>

// The site file: a reserved line, the site access code that the mode switch asks for, and the
// lock password that start-up and the system lock ask for. Several groups of three lines leave
// the last group.
struct SiteSettings {
    QString reserved;      // carried unchanged by every rewrite
    QString accessCode;    // as stored: a hash (or, in a file not yet read, the plain code)
    QString lockPassword;  // likewise
};

// The last group of three of the bytes of a site file or of the site defaults, the settings
// lines aside; `path` names the file when they are not whole groups of three.
FileResult<SiteSettings> parseSiteSettings(const QByteArray& bytes, const QString& path);
// The bytes the site file is written with.
QByteArray siteFileBytes(const SiteSettings& settings);

// Reads the site file. A plain access code or password found in it is replaced by its hash
// before this returns, so the file never keeps a secret in the clear once the program has read
// it; a file that cannot be rewritten is a failure.
FileResult<SiteSettings> readSiteSettings(const InstallFolder& install);

// Writes the site defaults (the shipped defaults file, or its copy in the install folder) into
// the site file, the secrets hashed. A repeated set-up so resets the code and the password.
FileStatus writeDefaultSiteSettings(const InstallFolder& install);

// How many generations of older backup copies the site keeps: the line "BackupGenerations=N" of
// the site defaults, else `fallback`. Such lines are no part of the groups of three. A value that
// is not a whole number from 1 to 1000 is refused, naming the file and the line.
FileResult<int> backupGenerationsKept(const InstallFolder& install, int fallback);

// Rewrites the site file with the reserved line and access code as read and a new password.
// Blanks around the new password are dropped, as the reading rule would drop them.
FileStatus changeLockPassword(const InstallFolder& install, const SiteSettings& asRead,
                              const QString& newPassword);
