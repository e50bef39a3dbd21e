/*
 * Reads and writes the site file, made of a reserved line, an access code and a lock password, and
 * reads a backup generation count from the site defaults. Bytes pass through readFileFields and
 * parseSiteSettings, which drops the BackupGenerations lines and keeps the last group of three.
 * readSiteSettings and writeDefaultSiteSettings then hash any plain secret and write the file
 * through siteFileBytes. changeLockPassword writes the reserved line and access code it is given
 * unchanged, so it needs settings as read from the file.
 */
#include "core/settings/sitefile.h"

#include "core/settings/secrethash.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

#include <algorithm>

namespace {

const QString kGenerationsSetting = QStringLiteral("BackupGenerations=");

constexpr int kFewestGenerations = 1;
constexpr int kMostGenerations = 1000;

// A prefix match only, so a line such as "BackupGenerations=abc" also counts as a setting and is
// kept out of the groups.
bool isSetting(const QString& value) {
    return value.startsWith(kGenerationsSetting);
}

FileResult<SiteSettings> readLastGroup(const QString& path) {
    const FileResult<QByteArray> bytes =
        filesystem::readWholeFile(path, filelimits::kSettingsFile, filesystem::Links::Follow);
    if (!bytes.ok())
        return bytes.error();
    return parseSiteSettings(bytes.value(), path);
}

QString hashed(const QString& stored) {
    // A value already hashed passes through as it is; hashing it again would store a hash of the
    // hash text, which the typed secret would no longer match.
    return isHashedSecret(stored) ? stored : hashSecret(stored);
}

FileStatus writeSiteFile(const InstallFolder& install, const SiteSettings& settings) {
    return filesystem::replaceFile(install.siteFile(), siteFileBytes(settings),
                                   filesystem::Access::Private);
}

}  // namespace

FileResult<SiteSettings> parseSiteSettings(const QByteArray& bytes, const QString& path) {
    QStringList values = readFileFields(bytes);
    // Settings lines are removed before counting, so three values plus one BackupGenerations line
    // still make one whole group.
    values.removeIf(isSetting);
    if (values.isEmpty() || values.size() % 3 != 0)
        return FileError::other(
            path, QStringLiteral("read"),
            QStringLiteral("it holds %1 values instead of groups of three (reserved line, access "
                           "code, password)")
                .arg(values.size()));
    // Example: nine values give last = 6, so values 6, 7 and 8, the third group, are returned.
    const qsizetype last = values.size() - 3;
    return SiteSettings{values[last], values[last + 1], values[last + 2]};
}

// The reserved line is carried as read, and a file written by hand may hold it in double quotes.
QByteArray siteFileBytes(const SiteSettings& settings) {
    return crlfLines({fieldLine(settings.reserved), fieldLine(settings.accessCode),
                      fieldLine(settings.lockPassword)});
}

FileResult<SiteSettings> readSiteSettings(const InstallFolder& install) {
    FileResult<SiteSettings> read = readLastGroup(install.siteFile());
    if (!read.ok())
        return read;
    SiteSettings& settings = read.value();
    // The file is rewritten only while a plain secret remains; after one successful rewrite, later
    // reads return here.
    if (isHashedSecret(settings.accessCode) && isHashedSecret(settings.lockPassword))
        return read;
    settings.accessCode = hashed(settings.accessCode);
    settings.lockPassword = hashed(settings.lockPassword);
    // A failed rewrite is returned instead of the settings, even though they were read.
    if (FileStatus failed = writeSiteFile(install, settings))
        return *failed;
    return read;
}

FileStatus writeDefaultSiteSettings(const InstallFolder& install) {
    // The defaults may hold plain secrets; hashed() keeps any that are already hashed as they are.
    FileResult<SiteSettings> defaults = readLastGroup(install.siteDefaults());
    if (!defaults.ok())
        return defaults.error();
    SiteSettings settings = defaults.value();
    settings.accessCode = hashed(settings.accessCode);
    settings.lockPassword = hashed(settings.lockPassword);
    return writeSiteFile(install, settings);
}

FileResult<int> backupGenerationsKept(const InstallFolder& install, int fallback) {
    const QString path = install.siteDefaults();
    const FileResult<QStringList> fields =
        filesystem::readFieldsOfFile(path, filelimits::kSettingsFile, filesystem::Links::Follow);
    // A defaults file that cannot be read is no failure here: the caller's fallback is used.
    if (!fields.ok())
        return fallback;
    for (qsizetype line = 0; line < fields.value().size(); ++line) {
        const QString& value = fields.value()[line];
        // Only the first BackupGenerations line counts: it is either returned or refused, and any
        // later ones are never looked at.
        if (!isSetting(value))
            continue;
        // Only digits: toInt would take "+5" or " 5", and a count that is no count must not
        // quietly become some other number of kept backups.
        const QString number = value.sliced(kGenerationsSetting.size());
        const bool digits = std::all_of(number.cbegin(), number.cend(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        // Example: "BackupGenerations=12" gives 12. "=0" is below the fewest and is refused. An
        // empty number passes the digit check but fails toInt, so it is refused too.
        const int count = number.toInt(&ok);
        if (digits && ok && count >= kFewestGenerations && count <= kMostGenerations)
            return count;
        return FileError::other(path, QStringLiteral("use"),
                                QStringLiteral("line %1, \"%2\", does not give a whole number "
                                               "from %3 to %4")
                                    .arg(line + 1)
                                    .arg(value)
                                    .arg(kFewestGenerations)
                                    .arg(kMostGenerations));
    }
    return fallback;
}

FileStatus changeLockPassword(const InstallFolder& install, const SiteSettings& asRead,
                              const QString& newPassword) {
    SiteSettings settings = asRead;
    // Only the new password is hashed; the access code keeps its stored form from asRead.
    settings.lockPassword = hashSecret(newPassword.trimmed());
    return writeSiteFile(install, settings);
}
