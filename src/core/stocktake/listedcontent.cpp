/*
 * Reads a code's stock file as StockRecord finds it and digests bytes with SHA-256, so a count can
 * compare what it listed with what stands now.
 */
#include "core/stocktake/listedcontent.h"

#include "core/record/stockrecord.h"

#include <QCryptographicHash>

namespace stocktake {

QByteArray contentDigest(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

FileResult<std::optional<QByteArray>> currentContent(StockRecord& record, const QString& code) {
    const QStringList names = record.findStock(code);
    // More than one file: nothing is returned, so no correction touches them.
    if (names.size() > 1)
        return std::optional<QByteArray>();
    if (names.isEmpty())
        return std::optional(QByteArray());
    const FileResult<QByteArray> bytes = record.readStock(names.first());
    if (!bytes.ok())
        return bytes.error();
    return std::optional(bytes.value());
}

}  // namespace stocktake
