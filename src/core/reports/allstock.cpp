#include "core/reports/allstock.h"

#include "core/sys/filesystem.h"
#include "core/text/textformat.h"
#include "core/ports/twohalves.h"
#include "core/folder/datafolder.h"

#include <cerrno>
#include <functional>
#include <vector>

namespace allstock {

namespace {

// The rows kept from the files `names[begin, end)`, in order.
FileResult<QStringList> collectFrom(const DataFolder& folder, const QStringList& names,
                                    qsizetype begin, qsizetype end, const Keep& keep,
                                    const QByteArray& mustHold) {
    QStringList rows;
    for (qsizetype i = begin; i < end; ++i) {
        const QString& name = names[i];
        const FileResult<QByteArray> bytes =
            filesystem::readWholeFile(folder.filePath(name), filelimits::kStockFile);
        if (!bytes.ok()) {
            if (bytes.error().errorNumber == ENOENT)
                continue;
            return bytes.error();
        }
        if (!mustHold.isEmpty() && !bytes.value().contains(mustHold))
            continue;
        for (const QString& line : readFileFields(bytes.value()))
            if (std::optional<QString> row = keep(line))
                rows.append(std::move(*row));
    }
    return rows;
}

// Below this many files a second thread costs more than it saves.
constexpr qsizetype kFilesWorthAThread = 512;

}  // namespace

// Reading a file is mostly the system's work and the decoding the program's, so the files are
// read in two halves at once; the rows keep the listing's order and the first failure in that
// order is the one reported. `keep` must therefore be safe to call from two threads: the
// callers' rules only read what they were given.
FileResult<QStringList> collect(const DataFolder& folder, const Keep& keep,
                                const QByteArray& mustHold) {
    const FileResult<QStringList> listed = folder.listStockFiles();
    if (!listed.ok())
        return listed.error();
    const QStringList& names = listed.value();
    std::vector<FileResult<QStringList>> halves =
        inTwoHalves(names.size(), kFilesWorthAThread, [&](qsizetype begin, qsizetype end) {
            return collectFrom(folder, names, begin, end, keep, mustHold);
        });
    for (const FileResult<QStringList>& half : halves)
        if (!half.ok())
            return half.error();
    QStringList rows = std::move(halves.front()).value();
    if (halves.size() > 1)
        rows.append(std::move(halves.back()).value());
    return rows;
}

FileResult<int> productLineCount(const DataFolder& folder) {
    const FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok())
        return names.error();
    return int(names.value().size()) - 2;
}

}  // namespace allstock
