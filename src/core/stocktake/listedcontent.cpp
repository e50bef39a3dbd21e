#include "core/stocktake/listedcontent.h"

#include "core/folder/datafolder.h"
#include "core/sys/filesystem.h"

#include <QCryptographicHash>

#include <cerrno>

namespace stocktake {

QByteArray contentDigest(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

FileResult<std::optional<QByteArray>> currentContent(DataFolder& folder, const QString& code) {
    const QStringList names = folder.findStockFiles(code);
    if (names.size() > 1)
        return std::optional<QByteArray>();
    if (names.isEmpty())
        return std::optional(QByteArray());
    const FileResult<QByteArray> bytes =
        filesystem::readWholeFile(folder.filePath(names.first()), filelimits::kStockFile);
    // Removed since it was found: the code has no file now.
    if (!bytes.ok() && bytes.error().errorNumber == ENOENT)
        return std::optional(QByteArray());
    if (!bytes.ok())
        return bytes.error();
    return std::optional(bytes.value());
}

}  // namespace stocktake
