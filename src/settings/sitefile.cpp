/*
 * Reads and writes the site file of three settings, keeping its secrets hashed. The site file and
 * the site defaults are read alike: BackupGenerations= entries are dropped and the last group of
 * three is kept. Reading a site file with a plain secret rewrites it hashed. The defaults seed a
 * new site file and give the backup generation count.
 */
#include "settings/sitefile.h"

#include "platform/filesystem.h"
#include "platform/textformat.h"
#include "settings/secrethash.h"

namespace {

const QString kGenerationsSetting = QStringLiteral("BackupGenerations=");

bool isSetting(const QString& value) {
    return value.startsWith(kGenerationsSetting);
}

FileResult<SiteSettings> readLastGroup(const QString& path) {
    FileResult<QStringList> fields =
        filesystem::readFieldsOfFile(path, filelimits::kSettingsFile, filesystem::Links::Follow);
    if (!fields.ok())
        return fields.error();
    QStringList& values = fields.value();
    values.removeIf(isSetting);
    // For example, 7 remaining values fail, while 6 give values 3 to 5, so the later group wins.
    if (values.isEmpty() || values.size() % 3 != 0)
        return FileError::other(
            path, QStringLiteral("read"),
            QStringLiteral("it holds %1 values instead of groups of three (reserved line, access "
                           "code, password)")
                .arg(values.size()));
    const qsizetype last = values.size() - 3;
    return SiteSettings{values[last], values[last + 1], values[last + 2]};
}

QString hashed(const QString& stored) {
    return isHashedSecret(stored) ? stored : hashSecret(stored);
}

FileStatus writeSiteFile(const InstallFolder& install, const SiteSettings& settings) {
    return filesystem::replaceFile(
        install.siteFile(),
        crlfLines({settings.reserved, settings.accessCode, settings.lockPassword}),
        filesystem::Access::Private);
}

}  // namespace

FileResult<SiteSettings> readSiteSettings(const InstallFolder& install) {
    FileResult<SiteSettings> read = readLastGroup(install.siteFile());
    if (!read.ok())
        return read;
    SiteSettings& settings = read.value();
    // Only a file holding a plain secret is rewritten. The rewrite holds just this group's three
    // lines, so earlier groups and any BackupGenerations= entry in the site file are dropped.
    if (isHashedSecret(settings.accessCode) && isHashedSecret(settings.lockPassword))
        return read;
    settings.accessCode = hashed(settings.accessCode);
    settings.lockPassword = hashed(settings.lockPassword);
    if (FileStatus failed = writeSiteFile(install, settings))
        return *failed;
    return read;
}

FileStatus writeDefaultSiteSettings(const InstallFolder& install) {
    FileResult<SiteSettings> defaults = readLastGroup(install.siteDefaults());
    if (!defaults.ok())
        return defaults.error();
    SiteSettings settings = defaults.value();
    settings.accessCode = hashed(settings.accessCode);
    settings.lockPassword = hashed(settings.lockPassword);
    return writeSiteFile(install, settings);
}

// Read from the site defaults, not the site file. The first entry holding a whole number of at
// least 1 counts; "BackupGenerations=0" is passed over. An unreadable file, or no such entry,
// gives fallback.
int backupGenerationsKept(const InstallFolder& install, int fallback) {
    const FileResult<QStringList> fields = filesystem::readFieldsOfFile(
        install.siteDefaults(), filelimits::kSettingsFile, filesystem::Links::Follow);
    if (!fields.ok())
        return fallback;
    for (const QString& value : fields.value()) {
        if (!isSetting(value))
            continue;
        bool ok = false;
        const int count = value.sliced(kGenerationsSetting.size()).toInt(&ok);
        if (ok && count >= 1)
            return count;
    }
    return fallback;
}

FileStatus changeLockPassword(const InstallFolder& install, const SiteSettings& asRead,
                              const QString& newPassword) {
    SiteSettings settings = asRead;
    // Only the password changes; the other fields are written back as asRead holds them. The new
    // password is trimmed before hashing.
    settings.lockPassword = hashSecret(newPassword.trimmed());
    return writeSiteFile(install, settings);
}
