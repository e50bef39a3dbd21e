#pragma once

#include "core/ports/progress.h"
#include "core/sheets/madefile.h"
#include "core/sheets/table.h"

namespace sheets {

// The most rows a worksheet holds; a longer list is saved as .csv.
inline constexpr qsizetype kMostWorksheetRows = 1048576;

// The table as an Excel workbook of one sheet, written by libxlsxwriter a row at a time (its
// constant-memory mode): a bold header row of the column names, frozen, with an autofilter over
// the rows; text as text (a batch "000123" keeps its zeros, a code "1E5" stays a code, a text
// beginning "=" is never a formula), numbers as numbers, dates and times as such; each column as
// wide as its longest entry. Under the rows, a total of each totalled column as a SUBTOTAL
// formula, which counts only the rows a filter shows, with its value as the program reckons it.
MadeFile xlsxFile(const Table& table, Progress& progress);

}  // namespace sheets
