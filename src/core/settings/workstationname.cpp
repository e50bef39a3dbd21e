/*
 * Decides which names a workstation may carry and finds the name in use. That is the one kept in
 * the workstation file, or else one built from the host name. read and parse check a kept name
 * with refusalOf and refuse it, naming the file. current falls back to the host name on any
 * refusal. ofHost builds its name one character at a time with the same check.
 */
#include "core/settings/workstationname.h"

#include "core/folder/stockname.h"
#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"
#include "core/text/codepage.h"

#include <QSysInfo>

namespace workstationname {

std::optional<QString> refusalOf(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("it is empty");
    // QString::size counts UTF-16 units, so a character outside the Basic Multilingual Plane uses
    // two of the fifteen.
    if (name.size() > kWidest)
        return QStringLiteral("it is longer than %1 characters").arg(kWidest);
    // Only what shows as itself: a no-break space, a soft hyphen or a control character would
    // make one name look like another on every list.
    const bool hidden = std::any_of(name.begin(), name.end(), [](QChar c) {
        return !c.isPrint() || (c.isSpace() && c != u' ');
    });
    if (hidden || name.contains(u',') || name.trimmed() != name || !stockname::isSafe(name))
        return QStringLiteral("it holds a character a stock code may not hold");
    // The last check: the code page's refusal, or nothing when every character can be stored.
    return codepage::refusalOfUnstorable(name);
}

FileResult<QString> parse(const QByteArray& bytes, const QString& path) {
    QString name = QString::fromUtf8(bytes);
    // Only one line end is removed: "PACK-1\n\n" keeps a newline, which counts as a hidden
    // character and is refused.
    if (name.endsWith(QStringLiteral("\r\n")))
        name.chop(2);
    else if (name.endsWith(u'\n'))
        name.chop(1);
    if (const std::optional<QString> refusal = refusalOf(name))
        return FileError::other(path, QStringLiteral("read"),
                                QStringLiteral("it does not hold a workstation name: ") + *refusal);
    return name;
}

FileResult<QString> read(const InstallFolder& install) {
    const QString path = install.workstationFile();
    const FileResult<QByteArray> bytes = filesystem::readIfExists(path, filelimits::kSettingsFile);
    if (!bytes.ok())
        return bytes.error();
    // Empty bytes give the host's name instead of refusing an empty name.
    if (bytes.value().isEmpty())
        return ofHost();
    return parse(bytes.value(), path);
}

QString current(const InstallFolder& install) {
    const FileResult<QString> kept = read(install);
    return kept.ok() ? kept.value() : ofHost();
}

QString ofHost() {
    const QString host = QSysInfo::machineHostName().section(u'.', 0, 0);
    QString name;
    for (const QChar c : host)
        if (name.size() < kWidest && !refusalOf(name + c))
            name += c;
    return name.isEmpty() ? QStringLiteral("WORKSTATION") : name;
}

}  // namespace workstationname
