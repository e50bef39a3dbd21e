#pragma once

#include "core/ports/progress.h"
#include "core/stocktake/count.h"
#include "core/stocktake/countfile.h"
#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class StockRecord;

// Applying a count: each difference made as the correction a user would have made by hand, each
// through the same committed stock change as Amend Stock or Add to Stock, with its own log
// record. A line counted as expected, or not counted, is not touched.
namespace stocktake {

struct ApplyReport {
    int corrected = 0;
    // Lines whose stock file is no longer as it was listed (another workstation issued, moved,
    // amended or counted there since), or whose correction a crash left undecided while the file
    // changed: left as they are, for a recount.
    QStringList changedSinceCounted;
    // The correction that could not be made; those after it were not tried.
    std::optional<FileError> failure;
    bool cancelled = false;  // stopped between two corrections by the user
};

// How many corrections of each kind applying `count` would make now.
struct Planned {
    int amended = 0;
    int amendedToZero = 0;
    int added = 0;
    int total() const { return amended + amendedToZero + added; }
};
Planned plannedCorrections(const Count& count);

// Told of each mark a line gets: about to be committed, leaving its file with the content whose
// digest is `after`; committed so.
using MarkLine = std::function<FileStatus(qsizetype line, Mark mark, const QByteArray& after)>;

// Applies every correction of `count` not applied before, each only where its code's stock file
// still reads as listed (Count::listedAs), and brings the digest forward with each one made.
// Under the writer lock, before each commit, `marked` is told the line is pending, and after it
// that it is applied, so the count kept says so at once; where `marked` fails, nothing more is
// applied. A line pending from an apply cut short is made where its file is still as listed,
// taken as made where the file reads as the correction leaves it, and left for a recount where it
// reads otherwise. `timeOfDay` and `workstation` go into the log records. `progress`, where given,
// is told of each correction and may stop the apply between two.
ApplyReport applyCount(StockRecord& record, Count& count, const QString& timeOfDay,
                       const QString& workstation, const MarkLine& marked,
                       Progress* progress = nullptr);

}  // namespace stocktake
