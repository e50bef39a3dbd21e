/*
 * Gathers report rows from the data folder. collect reads each listed stock file whole, skips any
 * lacking the mustHold bytes, and passes each decoded field to the caller's keep filter.
 * productLineCount derives a count from the plain file listing.
 */
#include "reports/allstock.h"

#include "platform/filesystem.h"
#include "platform/textformat.h"
#include "stock/datafolder.h"

#include <cerrno>

namespace allstock {

FileResult<QStringList> collect(const DataFolder& folder, const Keep& keep, const QByteArray& mustHold) {
    const FileResult<QStringList> names = folder.listStockFiles();
    if (!names.ok())
        return names.error();
    QStringList rows;
    for (const QString& name : names.value()) {
        const FileResult<QByteArray> bytes = filesystem::readWholeFile(folder.filePath(name));
        if (!bytes.ok()) {
            // A file removed between the listing and the read is skipped, not reported.
            if (bytes.error().errorNumber == ENOENT)
                continue;
            return bytes.error();
        }
        if (!mustHold.isEmpty() && !bytes.value().contains(mustHold))
            continue;
        for (const QString& line : readFields(decodeFileText(bytes.value())))
            if (std::optional<QString> row = keep(line))
                rows.append(std::move(*row));
    }
    return rows;
}

FileResult<int> productLineCount(const DataFolder& folder) {
    const FileResult<QStringList> names = folder.listPlainFiles();
    if (!names.ok())
        return names.error();
    // Two fewer than the plain files listed: 5 files give 3.
    return int(names.value().size()) - 2;
}

}  // namespace allstock
