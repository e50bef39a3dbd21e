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
    // Lines another workstation issued, moved or amended since they were listed: left as they
    // are, for a recount.
    QStringList changedSinceCounted;
    // The correction that could not be made; those after it were not tried.
    std::optional<FileError> failure;
};

// Applies every correction of `count` not applied before, marking each one applied as it is
// committed and telling `committed` the line's index at once, so the count kept can say so
// before the next one (a count applied twice corrects nothing twice). `timeOfDay` goes into the
// log records.
ApplyReport applyCount(DataFolder& folder, Count& count, const QString& timeOfDay,
                       const std::function<void(qsizetype line)>& committed);

}  // namespace stocktake
