#include "core/reports/allstock.h"

#include "core/folder/datafolder.h"
#include "core/folder/stockname.h"
#include "core/ports/twohalves.h"
#include "core/sys/filelimits.h"
#include "core/sys/openfolder.h"
#include "core/text/fields.h"
#include "core/text/listorder.h"
#include "core/text/textformat.h"

#include <cerrno>
#include <vector>

namespace allstock {

namespace {

// Room for any ordinary stock file at once; a larger one grows it for the rest of the listing.
constexpr qsizetype kReadRoom = 64 * 1024;

// Visits the bytes of each of the files `names[begin, end)` that holds `mustHold` (when given).
// Each file is opened by name in the folder already open and read into one buffer: three calls a
// file, no copy of its bytes. A file removed since the folder was listed is passed over.
template <class Visit>
std::optional<FileError> readEach(const OpenFolder& data, const QStringList& names, qsizetype begin,
                                  qsizetype end, const QByteArray& mustHold, Visit&& visit) {
    QByteArray buffer(kReadRoom, Qt::Uninitialized);
    for (qsizetype i = begin; i < end; ++i) {
        const FileResult<qsizetype> read = data.readInto(names[i], filelimits::kStockFile, buffer);
        if (!read.ok()) {
            if (read.error().errorNumber == ENOENT)
                continue;
            return read.error();
        }
        const QByteArrayView bytes(buffer.constData(), read.value());
        if (mustHold.isEmpty() || bytes.contains(mustHold))
            visit(bytes);
    }
    return std::nullopt;
}

// The rows kept from the files `names[begin, end)`, in list order.
FileResult<QStringList> collectFrom(const OpenFolder& data, const QStringList& names,
                                    qsizetype begin, qsizetype end, const Keep& keep,
                                    const QByteArray& mustHold) {
    QStringList rows;
    const std::optional<FileError> failed =
        readEach(data, names, begin, end, mustHold, [&](QByteArrayView bytes) {
            for (const QString& line : readFileFields(bytes))
                if (std::optional<QString> row = keep(line))
                    rows.append(std::move(*row));
        });
    if (failed)
        return *failed;
    sortInListOrder(rows);
    return rows;
}

// What `take(lines, line)` takes of each line of the files `names[begin, end)`, in list order.
template <class Take>
FileResult<CodePageLines> linesFrom(const OpenFolder& data, const QStringList& names,
                                    qsizetype begin, qsizetype end, const Take& take) {
    CodePageLines lines;
    const std::optional<FileError> failed =
        readEach(data, names, begin, end, {}, [&](QByteArrayView bytes) {
            fields::forEachField(bytes, [&](QByteArrayView line) { take(lines, line); });
        });
    if (failed)
        return *failed;
    lines.sortInListOrder();
    return lines;
}

// Below this many files a second thread costs more than it saves.
constexpr qsizetype kFilesWorthAThread = 512;

// The stock files as the listing names them: plain files that are not hidden, less the data
// folder's own.
FileResult<QStringList> stockFilesIn(const OpenFolder& data) {
    FileResult<QStringList> names = data.visiblePlainFiles();
    if (names.ok())
        names.value().removeIf(stockname::isSkippedByListings);
    return names;
}

// Reading a file is mostly the system's work and the decoding and sorting the program's, so the
// files are read and sorted in two halves at once by `sortedFrom(data, names, begin, end)`, and
// the halves joined by `merged`; the first failure in the listing's order is the one reported.
template <class Sorted, class SortedFrom, class Merged>
FileResult<Sorted> inTwoSortedHalves(const DataFolder& folder, const SortedFrom& sortedFrom,
                                     const Merged& merged) {
    const FileResult<OpenFolder> data = OpenFolder::open(folder.path());
    if (!data.ok())
        return data.error();
    const FileResult<QStringList> listed = stockFilesIn(data.value());
    if (!listed.ok())
        return listed.error();
    const QStringList& names = listed.value();
    std::vector<FileResult<Sorted>> halves =
        inTwoHalves(names.size(), kFilesWorthAThread, [&](qsizetype begin, qsizetype end) {
            return sortedFrom(data.value(), names, begin, end);
        });
    for (const FileResult<Sorted>& half : halves)
        if (!half.ok())
            return half.error();
    if (halves.size() == 1)
        return std::move(halves.front()).value();
    return merged(std::move(halves.front()).value(), std::move(halves.back()).value());
}

}  // namespace

// `keep` is called from two threads at once, so it must only read what it was given: the
// callers' rules do.
FileResult<QStringList> collect(const DataFolder& folder, const Keep& keep,
                                const QByteArray& mustHold) {
    return inTwoSortedHalves<QStringList>(
        folder,
        [&](const OpenFolder& data, const QStringList& names, qsizetype begin, qsizetype end) {
            return collectFrom(data, names, begin, end, keep, mustHold);
        },
        [](QStringList first, QStringList second) {
            return mergedInListOrder(std::move(first), std::move(second));
        });
}

FileResult<CodePageLines> collectLines(const DataFolder& folder) {
    return inTwoSortedHalves<CodePageLines>(
        folder,
        [](const OpenFolder& data, const QStringList& names, qsizetype begin, qsizetype end) {
            return linesFrom(data, names, begin, end,
                             [](CodePageLines& lines, QByteArrayView line) { lines.append(line); });
        },
        CodePageLines::merged);
}

// `keep` is called from two threads at once, as for `collect`.
FileResult<CodePageLines> collectRows(const DataFolder& folder, const KeepRow& keep) {
    return inTwoSortedHalves<CodePageLines>(
        folder,
        [&keep](const OpenFolder& data, const QStringList& names, qsizetype begin, qsizetype end) {
            return linesFrom(data, names, begin, end, [&keep](CodePageLines& rows, QByteArrayView line) {
                if (const std::optional<QByteArray> row = keep(line))
                    rows.append(*row, line);
            });
        },
        CodePageLines::merged);
}

FileResult<int> productLineCount(const DataFolder& folder) {
    const FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok())
        return names.error();
    return int(names.value().size()) - 2;
}

}  // namespace allstock
