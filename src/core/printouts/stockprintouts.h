#pragma once

#include "core/printouts/printout.h"
#include "core/text/codepagelines.h"

#include <QString>
#include <QStringList>

#include <memory>

class Clock;

// The printed stock lists. Each takes its rows already in the order they print in.
namespace stockprintouts {

// A count sheet row of a stock line: location first, then code, batch and description, then
// the quantity, so the sheet sorts by location.
QString countSheetRow(const QString& line);

// "GOODS STOCK LIST": the count sheet of the listed lines, double-spaced, with the total shown
// and room for the counted figures.
Printout goodsStockList(const QStringList& sortedRows, const QString& totalText,
                        const Clock& clock);

// "FULL STOCK LIST": every stock line by stock code, with a total after each code's lines.
// Its lines are made as it is printed, from the shared list.
Printout fullStockList(std::shared_ptr<const CodePageLines> sortedLines, const Clock& clock);

// "STOCK ITEMS BY LOCATION": the stock sheet of the stock sheet options dialog.
// Its rows are made as it is printed, from the shared list.
Printout stockItemsByLocation(std::shared_ptr<const CodePageLines> rows);

}  // namespace stockprintouts
