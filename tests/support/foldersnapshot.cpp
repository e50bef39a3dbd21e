/*
 * Records every entry below a folder, hidden and system ones included, keyed by full path: a link
 * as "-> " plus its target, a file by its bytes, and anything else as "folder".
 */
#include "support/foldersnapshot.h"

#include "support/tempinstall.h"

#include <QDirIterator>
#include <QFileInfo>

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The link test comes first because QFileInfo::isFile follows links, so a link to a file
        // is recorded by its target, not by the file's bytes.
        entries[info.filePath()] = info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                   : info.isFile()  ? fileBytes(info.filePath())
                                                    : QByteArray("folder");
    }
    return entries;
}
