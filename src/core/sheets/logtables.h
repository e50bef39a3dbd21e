#pragma once

#include "core/log/history.h"
#include "core/sheets/table.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The log's records as tables: one row a record, with its day and time, what it was, the stock
// line it names, and its quantity again under "Added" or "Issued" (or a 1 under "Amendments"),
// so that the totals under those columns, filtered to one stock code and batch, are the totals
// the history printout shows for it.
namespace logtables {

// The History window's records, found by a search or a batch trace.
sheets::Table history(QList<history::Entry> entries, history::Query::Match match);

// The records the end-of-day viewer shows, four lines each, all of `today`.
sheets::Table endOfDayLog(const QStringList& shownLines, const QDate& today);

}  // namespace logtables
