#pragma once

#include "core/printouts/printout.h"

#include <QStringList>

class Clock;

// The printouts of the day's log.
namespace logprintouts {

// The end-of-day report: title, date and time, then every field of the log, single-spaced.
Printout endOfDayReport(const QStringList& logFields, const Clock& clock);

// The viewer's printout: title and date, then the lines the viewer shows, double-spaced.
Printout transactionDetails(const QStringList& shownLines, const Clock& clock);

}  // namespace logprintouts
