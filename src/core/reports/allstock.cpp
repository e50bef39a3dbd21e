#include "core/reports/allstock.h"

#include "core/folder/datafolder.h"
#include "core/folder/stockname.h"
#include "core/ports/twohalves.h"
#include "core/sys/filelimits.h"
#include "core/sys/openfolder.h"
#include "core/text/listorder.h"
#include "core/text/textformat.h"

#include <cerrno>
#include <vector>

namespace allstock {

namespace {

// Room for any ordinary stock file at once; a larger one grows it for the rest of the listing.
constexpr qsizetype kReadRoom = 64 * 1024;

// The rows kept from some files, in list order, and the line of each where they are wanted.
struct Kept {
    QStringList rows;
    QStringList lines;
};

// The rows kept from the files `names[begin, end)`. Each file is opened by name in the folder
// already open and read into one buffer: three calls a file, no copy of its bytes.
FileResult<Kept> collectFrom(const OpenFolder& data, const QStringList& names, qsizetype begin,
                             qsizetype end, const Keep& keep, const QByteArray& mustHold,
                             bool withLines) {
    Kept kept;
    QByteArray buffer(kReadRoom, Qt::Uninitialized);
    for (qsizetype i = begin; i < end; ++i) {
        const FileResult<qsizetype> read = data.readInto(names[i], filelimits::kStockFile, buffer);
        if (!read.ok()) {
            if (read.error().errorNumber == ENOENT)
                continue;
            return read.error();
        }
        const QByteArray bytes = QByteArray::fromRawData(buffer.constData(), read.value());
        if (!mustHold.isEmpty() && !bytes.contains(mustHold))
            continue;
        for (const QString& line : readFileFields(bytes))
            if (std::optional<QString> row = keep(line)) {
                kept.rows.append(std::move(*row));
                if (withLines)
                    kept.lines.append(line);
            }
    }
    sortInListOrder(kept.rows, withLines ? &kept.lines : nullptr);
    return kept;
}

// Below this many files a second thread costs more than it saves.
constexpr qsizetype kFilesWorthAThread = 512;

// The stock files as the listing names them: plain files that are not hidden, less the data
// folder's own.
FileResult<QStringList> stockFilesIn(const OpenFolder& data) {
    const FileResult<QList<OpenFolder::Entry>> entries = data.entries();
    if (!entries.ok())
        return entries.error();
    QStringList names;
    names.reserve(entries.value().size());
    for (const OpenFolder::Entry& entry : entries.value())
        if (entry.type == OpenFolder::Entry::Type::PlainFile && !entry.name.startsWith(u'.') &&
            !stockname::isSkippedByListings(entry.name))
            names.append(entry.name);
    return names;
}

}  // namespace

// Reading a file is mostly the system's work and the decoding and sorting the program's, so the
// files are read and their rows sorted in two halves at once, and the halves merged; the first
// failure in the listing's order is the one reported. `keep` must therefore be safe to call from
// two threads: the callers' rules only read what they were given.
FileResult<QStringList> collect(const DataFolder& folder, const Keep& keep,
                                const QByteArray& mustHold, QStringList* keptLines) {
    const FileResult<OpenFolder> data = OpenFolder::open(folder.path());
    if (!data.ok())
        return data.error();
    const FileResult<QStringList> listed = stockFilesIn(data.value());
    if (!listed.ok())
        return listed.error();
    const QStringList& names = listed.value();
    std::vector<FileResult<Kept>> halves =
        inTwoHalves(names.size(), kFilesWorthAThread, [&](qsizetype begin, qsizetype end) {
            return collectFrom(data.value(), names, begin, end, keep, mustHold, keptLines);
        });
    for (const FileResult<Kept>& half : halves)
        if (!half.ok())
            return half.error();
    Kept first = std::move(halves.front()).value();
    if (halves.size() > 1) {
        Kept second = std::move(halves.back()).value();
        first.rows = mergedInListOrder(std::move(first.rows), std::move(second.rows),
                                       keptLines ? &first.lines : nullptr,
                                       std::move(second.lines));
    }
    if (keptLines)
        *keptLines = std::move(first.lines);
    return std::move(first.rows);
}

FileResult<int> productLineCount(const DataFolder& folder) {
    const FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok())
        return names.error();
    return int(names.value().size()) - 2;
}

}  // namespace allstock
