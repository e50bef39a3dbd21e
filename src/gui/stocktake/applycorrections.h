#pragma once

#include "core/ports/services.h"
#include "core/stocktake/count.h"

#include <QString>
#include <QStringList>

#include <optional>

class StockRecord;

// "Apply Corrections" of a count: asks first, saying how many lines of each kind it will change,
// keeps the count (the marks of what is applied go into it), applies under a progress bar with
// Cancel, and lists again in place the lines whose files changed since they were counted.
struct AppliedCount {
    stocktake::Count count;  // as applied, with the changed codes' lines listed again
    QStringList recount;     // the lines listed anew, to be counted again
    QString message;         // what was done, to tell once the window shows it
    QString title;
};

// Nothing when nothing was applied and nothing changed (no correction, No, the count not kept):
// already told.
std::optional<AppliedCount> applyCorrections(StockRecord& record, const Services& services,
                                             stocktake::Count count);
