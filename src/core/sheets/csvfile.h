#pragma once

#include "core/ports/progress.h"
#include "core/sheets/madefile.h"
#include "core/sheets/table.h"

namespace sheets {

// The table as a .csv file that the common spreadsheet programs open without asking: UTF-8 with
// a byte-order mark, a header row of the column names, CRLF line ends, a field quoted where it
// holds a comma, a quote or a line end (RFC 4180). A text field that a spreadsheet would run as a
// formula is written with an apostrophe before it, so it opens as text. No total rows: a .csv
// holds the rows only.
MadeFile csvFile(const Table& table, Progress& progress);

}  // namespace sheets
