#include "core/backup/backupmanifest.h"

#include "core/sys/filenames.h"

#include <algorithm>

namespace {

// A manifest of an earlier form (fewer stamp fields) is not read: its files are compared once.
const QByteArray kHeader = QByteArrayLiteral("RADU2-MANIFEST 2 ");
constexpr int kNumbers = 8;
// The coarsest clock of a file system the data folder may be on: FAT's two seconds.
constexpr qint64 kCoarsestClockNs = 2'000'000'000;

}  // namespace

// After the header with the backup's start, one line a file: the four stamp fields of the file and
// of its copy, and the name's bytes in hex, so no name (whatever bytes it holds) can break the
// line.
QByteArray BackupManifest::serialize() const {
    QList<QString> names = entries_.keys();
    std::sort(names.begin(), names.end());
    QByteArray out = kHeader + QByteArray::number(startedNs_) + '\n';
    for (const QString& name : names) {
        const Entry& entry = entries_[name];
        for (const filesystem::Stamp& stamp : {entry.file, entry.copy})
            for (const qint64 number : {stamp.size, stamp.modifiedNs, stamp.inode, stamp.changedNs})
                out += QByteArray::number(number) + ' ';
        out += filenames::encode(name).toHex() + '\n';
    }
    return out;
}

BackupManifest BackupManifest::parse(const QByteArray& bytes) {
    BackupManifest manifest;
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (!bytes.startsWith(kHeader) || headerEnd < 0)
        return manifest;
    bool ok = false;
    const qint64 started = bytes.sliced(kHeader.size(), headerEnd - kHeader.size()).toLongLong(&ok);
    if (!ok)
        return manifest;
    manifest.startedNs_ = started;
    // Read in place, a line and a field at a time: a manifest holds a line for every file.
    manifest.entries_.reserve(bytes.count('\n'));
    qsizetype start = headerEnd + 1;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        start = end + 1;
        qint64 numbers[kNumbers];
        bool allOk = true;
        qsizetype at = 0;
        for (int i = 0; i < kNumbers && allOk; ++i) {
            const qsizetype space = line.indexOf(' ', at);
            bool ok = false;
            numbers[i] = space < 0 ? 0 : line.sliced(at, space - at).toLongLong(&ok);
            allOk = ok;
            at = space + 1;
        }
        if (!allOk || line.sliced(at).contains(' '))
            continue;
        const QByteArray name = QByteArray::fromHex(line.sliced(at).toByteArray());
        if (!name.isEmpty())
            manifest.entries_.insert(filenames::decode(name),
                                     {{numbers[0], numbers[1], numbers[2], numbers[3]},
                                      {numbers[4], numbers[5], numbers[6], numbers[7]}});
    }
    return manifest;
}

bool BackupManifest::tooNew(const Entry& entry) const {
    return startedNs_ < 0 || entry.file.changedNs >= startedNs_ - kCoarsestClockNs ||
           entry.copy.changedNs >= startedNs_ - kCoarsestClockNs;
}

bool BackupManifest::unchanged(const QString& name, const Entry& now) const {
    const auto found = entries_.constFind(name);
    return found != entries_.constEnd() && *found == now && !tooNew(now);
}

bool BackupManifest::worthWritingOver(const BackupManifest& last) const {
    if (entries_ != last.entries_)
        return true;
    for (const Entry& entry : entries_)
        if (last.tooNew(entry) && !tooNew(entry))
            return true;
    return false;
}

void BackupManifest::record(const QString& name, const Entry& now) {
    entries_.insert(name, now);
}
