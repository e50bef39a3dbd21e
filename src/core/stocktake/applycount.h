#pragma once

#include "core/stocktake/count.h"
#include "core/sys/fileerror.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataFolder;

// Applying a count: each difference made as the correction a user would have made by hand, each
// through the same committed stock change as Amend Stock or Add to Stock, with its own log
// record. A line counted as expected, or not counted, is not touched.
namespace stocktake {

struct ApplyReport {
    int corrected = 0;
    // Lines another workstation issued, moved or amended since they were listed, or whose
    // correction an earlier apply may or may not have made: left as they are, for a recount.
    QStringList changedSinceCounted;
    // The correction that could not be made; those after it were not tried.
    std::optional<FileError> failure;
};

// Applies every correction of `count` not applied before. Before each one `marked` is told the
// line is pending and after it that it is applied, so the count kept says so at once (a count
// applied twice corrects nothing twice); where `marked` fails, nothing more is applied. A line
// pending from an earlier apply cut short is never applied again: it is left for a recount.
// `timeOfDay` goes into the log records.
ApplyReport applyCount(DataFolder& folder, Count& count, const QString& timeOfDay,
                       const std::function<FileStatus(qsizetype line, bool applied)>& marked);

}  // namespace stocktake
