#pragma once

#include "core/printouts/printout.h"
#include "core/stocktake/count.h"

#include <QDate>
#include <QString>

// How a count's variances read: a line of the window's list, a word for each kind, the printed
// sheet.
namespace stocktake {

// "MORE", "LESS", "MISSING", "FOUND"; empty for a line counted as expected or not counted yet.
QString markOf(Variance kind);

// A line of the list and of the sheet: location, stock code, batch, description, then expected,
// counted and difference right-aligned in 8 columns each, then the mark; 86 characters at most.
QString rowOf(const CountLine& line);
QString rowHeading();
// A stock code's totals, the figures under the same columns, "PARTLY COUNTED" after them where
// a line of the code is not counted yet; and their heading.
QString rowOf(const CodeTotal& total);
QString totalsHeading();

// "STOCK TAKE VARIANCES": what was counted and when, every line with its variance, and the totals
// of each stock code.
Printout varianceSheet(const Count& count, const QDate& printedOn);

}  // namespace stocktake
