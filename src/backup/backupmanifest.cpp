/*
 * Writes and reads the backup manifest. serialize turns each entry into a text line and readFrom
 * parses such lines back, so the next backup can ask unchanged for each file and record what it
 * copied. A line read back must hold four numbers and a hex name, and readFrom drops any line that
 * does not; a damaged manifest therefore only makes more files get compared by content.
 */
#include "backup/backupmanifest.h"

#include "platform/filenames.h"

#include <algorithm>

// One line a file: size and modification time in nanoseconds of the file and of its copy, and the
// name's bytes in hex, so no name (whatever bytes it holds) can break the line.
QByteArray BackupManifest::serialize() const {
    QList<QString> names = entries_.keys();
    // Sorting the names makes equal manifests serialize to equal bytes, whatever the hash order.
    std::sort(names.begin(), names.end());
    QByteArray out;
    for (const QString& name : names) {
        const Entry& entry = entries_[name];
        for (const qint64 number : {entry.file.size, entry.file.modifiedNs, entry.copy.size, entry.copy.modifiedNs})
            out += QByteArray::number(number) + ' ';
        out += filenames::encode(name).toHex() + '\n';
    }
    return out;
}

BackupManifest BackupManifest::readFrom(const QString& backup) {
    BackupManifest manifest;
    const FileResult<QByteArray> bytes =
        filesystem::readWholeFile(backup + fileName(), filelimits::kBackupManifest);
    // An unreadable or missing manifest gives an empty one, so every file is compared by content.
    if (!bytes.ok())
        return manifest;
    for (const QByteArray& line : bytes.value().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Four numbers plus the hex name make five fields. The empty piece after the last newline
        // splits into one field and is skipped, like any other malformed line.
        if (fields.size() != 5)
            continue;
        qint64 numbers[4];
        bool allOk = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            numbers[i] = fields[i].toLongLong(&ok);
            allOk = allOk && ok;
        }
        const QByteArray name = QByteArray::fromHex(fields[4]);
        // QByteArray::fromHex skips characters that are not hex instead of failing, so only a name
        // that decodes to nothing is refused here.
        if (allOk && !name.isEmpty())
            manifest.entries_.insert(filenames::decode(name),
                                     {{numbers[0], numbers[1]}, {numbers[2], numbers[3]}});
    }
    return manifest;
}

bool BackupManifest::unchanged(const QString& name, const Entry& now) const {
    const auto found = entries_.constFind(name);
    // A file counts as unchanged only if it was recorded and both its stamp and its copy's stamp
    // match exactly. A name never recorded is compared by content.
    return found != entries_.constEnd() && *found == now;
}

void BackupManifest::record(const QString& name, const Entry& now) {
    entries_.insert(name, now);
}
