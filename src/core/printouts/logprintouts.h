#pragma once

#include "core/log/history.h"
#include "core/printouts/printout.h"

#include <QDate>
#include <QList>
#include <QStringList>

class Clock;

// The printouts of the day's log and of the history.
namespace logprintouts {

// The end-of-day report: title, date and time, then every field of the log, single-spaced.
Printout endOfDayReport(const QStringList& logFields, const Clock& clock);

// The viewer's printout: title and date, then the lines the viewer shows, double-spaced.
Printout transactionDetails(const QStringList& shownLines, const Clock& clock);

// The history viewer's printout: title and date, what was searched for, the records found,
// double-spaced, then their totals.
Printout transactionHistory(const history::Query& query, const QList<history::Entry>& entries,
                            const QDate& printedOn);

}  // namespace logprintouts
