/*
 * Turns stock codes into file names and decides which names may be used or listed.
 */
#include "stock/stockname.h"

#include <QStringList>

namespace stockname {

QString fromCode(const QString& code) {
    qsizetype end = code.size();
    // Only trailing spaces go: AB followed by two spaces gives AB, and a code of spaces only gives
    // an empty name.
    while (end > 0 && code[end - 1] == u' ')
        --end;
    return code.left(end);
}

bool isSafe(const QString& name) {
    static const QStringList reserved = {QStringLiteral("eod"),    QStringLiteral("temp"),
                                         QStringLiteral("alldat"), QStringLiteral("data1"),
                                         QStringLiteral("WARNING.TXT"), QStringLiteral("Backup")};
    if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u' '))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    // Reserved names match in any case here, while listings skip theirs only on exact case.
    return !reserved.contains(name, Qt::CaseInsensitive);
}

bool isSkippedByListings(const QString& name) {
    static const QStringList skipped = {QStringLiteral("alldat"), QStringLiteral("eod"),
                                        QStringLiteral("data1"), QStringLiteral("WARNING.TXT")};
    return skipped.contains(name);
}

}  // namespace stockname
