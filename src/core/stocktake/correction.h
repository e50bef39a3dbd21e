#pragma once

#include "core/stocktake/count.h"

#include <QString>

#include <optional>

// The correction a counted line stands for, as a user would have made it by hand: "Amend Stock
// Item" to the counted figure, "Stock Item Amended To Zero" with the line left out, or "Addition
// To Stock" of a found pallet with the counted figure as its quantity.
namespace stocktake {

struct Correction {
    QString kind;    // the log record's kind line
    QString detail;  // the log record's detail line
    // What the line reads as in its stock file once corrected; nothing: it leaves the file.
    std::optional<QString> line;
};

// Only for a line counted other than expected, or found.
Correction correctionOf(const CountLine& line);

// What a counted line is in its stock file now: as corrected once applied, else as listed;
// nothing for a found line not yet added, or a line amended to zero.
std::optional<QString> lineAsItStands(const CountLine& line);

}  // namespace stocktake
