#pragma once

#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class StockRecord;

// What a count compares before it corrects: the whole stock file of a code as its lines were
// listed, kept as a digest so a count of ten thousand lines stays small.
namespace stocktake {

// The SHA-256 of a stock file's bytes; a code without a file has the digest of no bytes.
QByteArray contentDigest(QByteArrayView bytes);

// The bytes of the stock file of `code` as they stand, found as a change finds them: empty when
// the code has no file, nothing where several files read as the code (no change may touch them).
FileResult<std::optional<QByteArray>> currentContent(StockRecord& record, const QString& code);

}  // namespace stocktake
