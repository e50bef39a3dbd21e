#include "core/folder/stockname.h"

#include "core/folder/foldernames.h"
#include "core/sys/filenames.h"
#include "core/text/codepage.h"

#include <QRegularExpression>
#include <QStringList>

namespace stockname {
namespace {

// The names Windows gives its devices. A share cannot store a file under one, with any
// extension, and Windows reads "NUL .txt" as "NUL": the part before the first dot counts, less
// its trailing blanks.
bool isWindowsDeviceName(const QString& name) {
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name.section(u'.', 0, 0)).hasMatch();
}

}  // namespace

QString fromCode(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && code[end - 1] == u' ')
        --end;
    return code.left(end);
}

bool isSafe(const QString& name) {
    // The data folder's own files and folders, and the backup folder's own names: every stock
    // file is copied into the backup folder under its name.
    using namespace foldernames;
    static const QStringList reserved = {kLog,    kOldTemp, kOldAllData, kOldSiteFile, kWarning,
                                         kBackup, kHistory, kPrevious,   kBackupNote};
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u' '))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return !reserved.contains(name, Qt::CaseInsensitive) && !isWindowsDeviceName(name);
}

bool isSkippedByListings(const QString& name) {
    using namespace foldernames;
    static const QStringList skipped = {kOldAllData, kLog, kOldSiteFile, kWarning};
    return skipped.contains(name);
}

QStringList likelyFileNames(const QString& name) {
    const QString upper = newFileName(name);
    // The older program named files in its code page: the same code in those bytes.
    const auto inOlderCodePage = [](const QString& each) {
        return filenames::decode(codepage::encode(each));
    };
    QStringList names;
    for (const QString& each : {name, upper, inOlderCodePage(name), inOlderCodePage(upper)})
        if (!names.contains(each))
            names.append(each);
    return names;
}

QString newFileName(const QString& name) {
    return codepage::toUpper(name);
}

QString matchKey(const QString& fileName) {
    return filenames::readable(fileName).toLower();
}

// Two names can read alike only in different code pages: the data folder's is one byte a
// character, so two names in it read alike only when they are the same bytes.
QString twinFilesNotice(const QString& code, const QStringList& fileNames) {
    QStringList readable;
    for (const QString& name : fileNames)
        readable.append(filenames::readable(name));
    QStringList shown;
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        QString name = readable[i];
        if (readable.count(name) > 1)
            name += filenames::isInCodePage(fileNames[i]) ? QStringLiteral(" (Windows-1252)")
                                                          : QStringLiteral(" (UTF-8)");
        shown.append(name);
    }
    const QString last = shown.takeLast();
    return QStringLiteral("Two Files Hold Stock Code %1: %2 and %3")
        .arg(code, shown.join(QStringLiteral(", ")), last);
}

}  // namespace stockname
