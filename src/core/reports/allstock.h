#pragma once

#include "core/sys/fileerror.h"
#include "core/text/codepagelines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataFolder;

// Visits every stock line of every stock file of the data folder, without a lock: stock files
// only change by rename, so each is read whole as it stands. A file removed between the listing
// and its reading is passed over; any other failure to read ends the visit with that file.
namespace allstock {

// Called for each stock line, as read; returns the row to keep, or nothing.
using Keep = std::function<std::optional<QString>(const QString& line)>;

// The rows kept, in list order (see listorder.h). Files whose bytes do not hold `mustHold`
// (when given) are passed over without reading their lines.
FileResult<QStringList> collect(const DataFolder& folder, const Keep& keep,
                                const QByteArray& mustHold = {});

// Every stock line of the folder, as `collect` keeping every line would give them, kept as the
// files' bytes: the complete stock list of a million lines.
FileResult<CodePageLines> collectLines(const DataFolder& folder);

// Called for each stock line, still in the files' bytes; returns the row to keep, or nothing.
using KeepRow = std::function<std::optional<QByteArray>(QByteArrayView line)>;

// The rows kept, in list order, each with the line it was made from alongside: the stock sheets,
// which may list every line of the folder.
FileResult<CodePageLines> collectRows(const DataFolder& folder, const KeepRow& keep);

// How many plain files the data folder holds, less the log and the notice: its product lines.
FileResult<int> productLineCount(const DataFolder& folder);

}  // namespace allstock
