#include "core/backup/backupmanifest.h"

#include "core/sys/filelimits.h"
#include "core/sys/filenames.h"
#include "core/sys/openfolder.h"

#include <fcntl.h>

#include <future>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// A manifest of an earlier form (fewer stamp fields) is not read: its files are compared once.
const QByteArray kHeader = QByteArrayLiteral("RADU2-MANIFEST 2 ");
constexpr int kNumbers = 8;
// The coarsest clock of a file system the data folder may be on: FAT's two seconds.
constexpr qint64 kCoarsestClockNs = 2'000'000'000;
// A manifest is read a piece at a time: one of a large folder runs to megabytes, and is only
// read through once.
constexpr qsizetype kPiece = 64 * 1024;
// Below this size a thread of its own costs more than reading the manifest saves; about five
// thousand files.
constexpr qint64 kWorthAThread = 512 * 1024;

}  // namespace

// After the header with the backup's start, one line a file: the four stamp fields of the file and
// of its copy, and the name's bytes in hex, so no name (whatever bytes it holds) can break the
// line.
QByteArray BackupManifest::serialize() const {
    std::vector<QHash<QString, Entry>::const_iterator> files;
    files.reserve(entries_.size());
    for (auto file = entries_.cbegin(); file != entries_.cend(); ++file)
        files.push_back(file);
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.key() < b.key(); });
    // Written into room made once: the manifest of a large folder runs to megabytes.
    constexpr qsizetype kLongestNumbers = kNumbers * 21;
    QByteArray out = kHeader + QByteArray::number(startedNs_) + '\n';
    qsizetype used = out.size();
    const auto room = [&](qsizetype more) {
        if (used + more > out.size())
            out.resize(std::max(out.size() * 2, used + more));
        return out.data() + used;
    };
    for (const auto& file : files) {
        char* at = room(kLongestNumbers);
        const Entry& entry = file.value();
        for (const filesystem::Stamp& stamp : {entry.file, entry.copy})
            for (const qint64 number :
                 {stamp.size, stamp.modifiedNs, stamp.inode, stamp.changedNs}) {
                at = std::to_chars(at, at + 20, number).ptr;
                *at++ = ' ';
            }
        used = at - out.data();
        const QByteArray name = filenames::encode(file.key()).toHex();
        at = std::copy(name.cbegin(), name.cend(), room(name.size() + 1));
        *at++ = '\n';
        used = at - out.data();
    }
    out.truncate(used);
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

BackupManifest::Reader::Reader(qint64 expectedBytes) {
    // A line takes about a hundred bytes.
    manifest_.entries_.reserve(qsizetype(std::min<qint64>(expectedBytes / 100, 1 << 24)));
}

void BackupManifest::Reader::take(QByteArrayView piece) {
    const char* at = piece.data();
    const char* const end = at + piece.size();
    while (at < end && state_ != State::Unread) {
        const char* const lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd) {
            cut_.append(at, end - at);
            return;
        }
        if (cut_.isEmpty()) {
            takeLine(QByteArrayView(at, lineEnd - at));
        } else {
            cut_.append(at, lineEnd - at);
            takeLine(cut_);
            cut_.truncate(0);
        }
        at = lineEnd + 1;
    }
}

// A line without its end (left in cut_) was cut: what is left of its name may be another file's.
BackupManifest BackupManifest::Reader::finish() && {
    return state_ == State::Lines ? std::move(manifest_) : BackupManifest();
}

// A line that does not read as the manifest writes it vouches for nothing: its file is compared.
void BackupManifest::Reader::takeLine(QByteArrayView line) {
    const char* at = line.data();
    const char* const end = at + line.size();
    if (state_ == State::Header) {
        state_ = State::Unread;
        if (!line.startsWith(kHeader))
            return;
        const auto [next, error] = std::from_chars(at + kHeader.size(), end, manifest_.startedNs_);
        if (error == std::errc() && next == end)
            state_ = State::Lines;
        return;
    }
    qint64 numbers[kNumbers];
    for (qint64& number : numbers)
        if (!takeNumber(at, end, number))
            return;
    if (takeHexName(at, end, name_))
        manifest_.entries_.insert(filenames::decode(name_),
                                  {{numbers[0], numbers[1], numbers[2], numbers[3]},
                                   {numbers[4], numbers[5], numbers[6], numbers[7]}});
}

BackupManifest BackupManifest::parse(QByteArrayView bytes) {
    Reader reader(bytes.size());
    reader.take(bytes);
    return std::move(reader).finish();
}

std::future<BackupManifest> BackupManifest::read(const OpenFolder& folder, const QString& name) {
    FileResult<filesystem::OpenFile> opened = folder.openFile(name, O_RDONLY);
    if (!opened.ok())
        return std::async(std::launch::deferred, [] { return BackupManifest(); });
    // Where no thread can be had, a large one is read when asked for too.
    const bool large = opened.value().size() >= kWorthAThread;
    return std::async(large ? std::launch::async | std::launch::deferred : std::launch::deferred,
                      [opened = std::move(opened).value(), path = folder.pathOf(name)]() mutable {
                          // Closed once read, not when the run ends: a share that keeps a
                          // file removed while open (NFS) would keep it as a hidden file.
                          const filesystem::OpenFile file(std::move(opened));
                          Reader reader(file.size());
                          const FileStatus failed = filesystem::readInPieces(
                              file, path, filelimits::kBackupManifest, kPiece,
                              [&reader](QByteArrayView piece) { reader.take(piece); });
                          return failed ? BackupManifest() : std::move(reader).finish();
                      });
}

bool BackupManifest::tooNew(const Entry& entry) const {
    return startedNs_ < 0 || entry.file.changedNs >= startedNs_ - kCoarsestClockNs ||
           entry.copy.changedNs >= startedNs_ - kCoarsestClockNs;
}

const BackupManifest::Entry* BackupManifest::entryOf(const QString& name) const {
    const auto found = entries_.constFind(name);
    return found != entries_.constEnd() ? &*found : nullptr;
}

bool BackupManifest::vouchesFor(const Entry& recorded, const Entry& now) const {
    return recorded == now && !tooNew(now);
}

bool BackupManifest::worthWritingOver(const BackupManifest& last) const {
    if (entries_ != last.entries_)
        return true;
    for (const Entry& entry : entries_)
        if (last.tooNew(entry) && !tooNew(entry))
            return true;
    return false;
}

void BackupManifest::reserve(qsizetype files) {
    entries_.reserve(files);
}

void BackupManifest::record(const QString& name, const Entry& now) {
    entries_.insert(name, now);
}
