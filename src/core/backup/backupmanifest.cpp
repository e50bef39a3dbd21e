#include "core/backup/backupmanifest.h"

#include "core/sys/filenames.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

namespace {

// One number of a line and the space after it; `at` moves past both.
bool takeNumber(const char*& at, const char* end, qint64& number) {
    const auto [next, error] = std::from_chars(at, end, number);
    if (error != std::errc() || next == end || *next != ' ')
        return false;
    at = next + 1;
    return true;
}

// The name's bytes from their hex digits, into `name`; false for anything but pairs of digits.
bool takeHexName(const char* at, const char* end, QByteArray& name) {
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (at == end || (end - at) % 2 != 0)
        return false;
    name.resize((end - at) / 2);
    for (char* out = name.data(); at != end; at += 2) {
        const int high = digit(at[0]), low = digit(at[1]);
        if (high < 0 || low < 0)
            return false;
        *out++ = char(high << 4 | low);
    }
    return true;
}

}  // namespace

// Read in place, a line and a field at a time: a manifest holds a line for every file, and a
// backup with little to copy spends a good part of its time here.
BackupManifest BackupManifest::parse(const QByteArray& bytes) {
    BackupManifest manifest;
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (!bytes.startsWith(kHeader) || headerEnd < 0)
        return manifest;
    const char* at = bytes.constData() + kHeader.size();
    const char* const headerStop = bytes.constData() + headerEnd;
    qint64 started = 0;
    const auto [afterStart, error] = std::from_chars(at, headerStop, started);
    if (error != std::errc() || afterStart != headerStop)
        return manifest;
    manifest.startedNs_ = started;
    manifest.entries_.reserve(bytes.count('\n'));
    QByteArray name;
    const char* const end = bytes.constData() + bytes.size();
    for (const char* line = headerStop + 1; line < end;) {
        // A line without its end was cut: what is left of its name may be another file's.
        const char* const lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd)
            break;
        at = line;
        line = lineEnd + 1;
        qint64 numbers[kNumbers];
        bool allOk = true;
        for (int i = 0; i < kNumbers && allOk; ++i)
            allOk = takeNumber(at, lineEnd, numbers[i]);
        if (allOk && takeHexName(at, lineEnd, name))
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
