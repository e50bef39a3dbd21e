#include "core/stock/stockname.h"

#include "core/files/filenames.h"
#include "core/datafolder/historyfiles.h"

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
    static const QStringList reserved = {
        QStringLiteral("eod"),   QStringLiteral("temp"),        QStringLiteral("alldat"),
        QStringLiteral("data1"), QStringLiteral("WARNING.TXT"), QStringLiteral("Backup"),
        historyfiles::kFolder,   QStringLiteral("Previous"),    QStringLiteral("Backup.txt")};
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u' '))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return !reserved.contains(name, Qt::CaseInsensitive) && !isWindowsDeviceName(name);
}

bool isSkippedByListings(const QString& name) {
    static const QStringList skipped = {QStringLiteral("alldat"), QStringLiteral("eod"),
                                        QStringLiteral("data1"), QStringLiteral("WARNING.TXT")};
    return skipped.contains(name);
}

QString twinFilesNotice(const QString& code, const QStringList& fileNames) {
    QStringList readable;
    for (const QString& name : fileNames)
        readable.append(filenames::readable(name));
    const QString last = readable.takeLast();
    return QStringLiteral("Two Files Hold Stock Code %1: %2 and %3")
        .arg(code, readable.join(QStringLiteral(", ")), last);
}

}  // namespace stockname
