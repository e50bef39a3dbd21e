#pragma once

#include "core/sheets/table.h"

#include <QString>

// How a cell reads as text, in a .csv field and when fitting a column's width.
namespace sheets {

// Text as it is, a number as the program writes one (never an exponent), a date as 2026-12-13
// and a time as 14:05:09, which spreadsheets open as a date and a time.
QString cellText(const Cell& cell);

// Whether a spreadsheet would take text as a formula when it is opened or typed: it begins
// with "=", "+", "-" or "@", or with a tab or carriage return that some strip first.
bool readsAsFormula(const QString& text);

}  // namespace sheets
