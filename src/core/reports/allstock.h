#pragma once

#include "core/sys/fileerror.h"
#include "core/text/codepagelines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class StockRecord;

// Visits every stock line of the record at one look, without waiting for a writer (see
// StockRecord::allStock). A code whose lines went between the look and their reading is passed
// over; any other failure to read ends the visit with that code.
namespace allstock {

// Called for each stock line, as read; returns the row to keep, or nothing.
using Keep = std::function<std::optional<QString>(const QString& line)>;

// The rows kept, in list order (see listorder.h). Files whose bytes do not hold `mustHold`
// (when given) are passed over without reading their lines.
FileResult<QStringList> collect(StockRecord& record, const Keep& keep,
                                const QByteArray& mustHold = {});

// Every stock line of the folder, as `collect` keeping every line would give them, kept as the
// files' bytes: the complete stock list of a million lines.
FileResult<CodePageLines> collectLines(StockRecord& record);

// Called for each stock line, still in the files' bytes; returns the row to keep, or nothing.
using KeepRow = std::function<std::optional<QByteArray>(QByteArrayView line)>;

// The rows kept, in list order, each with the line it was made from alongside: the stock sheets,
// which may list every line of the folder.
FileResult<CodePageLines> collectRows(StockRecord& record, const KeepRow& keep);

}  // namespace allstock
