#pragma once

#include "core/reports/stocksheetrows.h"
#include "core/sheets/table.h"
#include "core/stocktake/count.h"

#include <QStringList>

// The stock lists as tables, in the order and with the lines their printouts have: one row a
// stock line, the quantity as the program reads it.
namespace stocktables {

// The complete stock list: every stock line by stock code, the quantity totalled.
sheets::Table fullStockList(QStringList lines);

// The count sheet of the lines the stock line list shows (the lines a search found, too): by
// location, the quantity totalled, and an empty "Actual" column for the counted figures.
sheets::Table countSheet(const QStringList& lines);

// The stock sheet of the stock sheet options dialog: the lines its list shows, by location or
// by stock code, in that list's order; `allLocations` when it shows every location.
sheets::Table stockSheet(const QStringList& lines, stocksheetrows::Kind kind, bool allLocations);

// The picking list's lines as they stand in it (issued lines location first, text lines).
sheets::Table pickingList(const QStringList& listLines);

// A stock take's lines with what was expected and counted, the difference and its mark, the
// three figures totalled.
sheets::Table stockTake(const stocktake::Count& count);

}  // namespace stocktables
