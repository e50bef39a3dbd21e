#include "core/reports/allstock.h"

#include "core/ports/twohalves.h"
#include "core/record/stockrecord.h"
#include "core/text/fields.h"
#include "core/text/listorder.h"
#include "core/text/textformat.h"

#include <vector>

namespace allstock {

namespace {

// Room for any ordinary stock file at once; a larger one grows it for the rest of the listing.
constexpr qsizetype kReadRoom = 64 * 1024;

// Visits the bytes of each of the codes `[begin, end)` of the look that holds `mustHold` (when
// given), each read into one buffer. A code whose lines went since the look began is passed over.
template <class Visit>
std::optional<FileError> readEach(const StockRecord::AllStock& stock, qsizetype begin,
                                  qsizetype end, const QByteArray& mustHold, Visit&& visit) {
    QByteArray buffer(kReadRoom, Qt::Uninitialized);
    for (qsizetype i = begin; i < end; ++i) {
        const FileResult<qsizetype> read = stock.readInto(i, buffer);
        if (!read.ok())
            return read.error();
        const QByteArrayView bytes(buffer.constData(), read.value());
        if (!bytes.isEmpty() && (mustHold.isEmpty() || bytes.contains(mustHold)))
            visit(bytes);
    }
    return std::nullopt;
}

// The rows kept from the codes `[begin, end)`, in list order.
FileResult<QStringList> collectFrom(const StockRecord::AllStock& stock, qsizetype begin,
                                    qsizetype end, const Keep& keep, const QByteArray& mustHold) {
    QStringList rows;
    const std::optional<FileError> failed =
        readEach(stock, begin, end, mustHold, [&](QByteArrayView bytes) {
            for (const QString& line : readFileFields(bytes))
                if (std::optional<QString> row = keep(line))
                    rows.append(std::move(*row));
        });
    if (failed)
        return *failed;
    sortInListOrder(rows);
    return rows;
}

// What `take(lines, line)` takes of each line of the codes `[begin, end)`, in list order.
template <class Take>
FileResult<CodePageLines> linesFrom(const StockRecord::AllStock& stock, qsizetype begin,
                                    qsizetype end, const Take& take) {
    CodePageLines lines;
    const std::optional<FileError> failed =
        readEach(stock, begin, end, {}, [&](QByteArrayView bytes) {
            fields::forEachField(bytes, [&](QByteArrayView line) { take(lines, line); });
        });
    if (failed)
        return *failed;
    lines.sortInListOrder();
    return lines;
}

// Below this many codes a second thread costs more than it saves.
constexpr qsizetype kCodesWorthAThread = 512;

// Reading the lines is mostly the store's work and the decoding and sorting the program's, so the
// codes are read and sorted in two halves at once by `sortedFrom(stock, begin, end)`, and the
// halves joined by `merged`; the first failure in the listing's order is the one reported.
template <class Sorted, class SortedFrom, class Merged>
FileResult<Sorted> inTwoSortedHalves(StockRecord& record, const SortedFrom& sortedFrom,
                                     const Merged& merged) {
    const FileResult<std::unique_ptr<StockRecord::AllStock>> look = record.allStock();
    if (!look.ok())
        return look.error();
    const StockRecord::AllStock& stock = *look.value();
    std::vector<FileResult<Sorted>> halves =
        inTwoHalves(stock.size(), kCodesWorthAThread,
                    [&](qsizetype begin, qsizetype end) { return sortedFrom(stock, begin, end); });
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
FileResult<QStringList> collect(StockRecord& record, const Keep& keep, const QByteArray& mustHold) {
    return inTwoSortedHalves<QStringList>(
        record,
        [&](const StockRecord::AllStock& stock, qsizetype begin, qsizetype end) {
            return collectFrom(stock, begin, end, keep, mustHold);
        },
        [](QStringList first, QStringList second) {
            return mergedInListOrder(std::move(first), std::move(second));
        });
}

FileResult<CodePageLines> collectLines(StockRecord& record) {
    return inTwoSortedHalves<CodePageLines>(
        record,
        [](const StockRecord::AllStock& stock, qsizetype begin, qsizetype end) {
            return linesFrom(stock, begin, end,
                             [](CodePageLines& lines, QByteArrayView line) { lines.append(line); });
        },
        CodePageLines::merged);
}

// `keep` is called from two threads at once, as for `collect`.
FileResult<CodePageLines> collectRows(StockRecord& record, const KeepRow& keep) {
    return inTwoSortedHalves<CodePageLines>(
        record,
        [&keep](const StockRecord::AllStock& stock, qsizetype begin, qsizetype end) {
            return linesFrom(stock, begin, end, [&keep](CodePageLines& rows, QByteArrayView line) {
                if (const std::optional<QByteArray> row = keep(line))
                    rows.append(*row, line);
            });
        },
        CodePageLines::merged);
}

}  // namespace allstock
