#pragma once

#include <QString>

#include <optional>

class StockRecord;
class Dialogs;
namespace stocktake {
struct Count;
}

// A pallet found in a counted location that the list did not have: the line adding it would
// write, and the quantity counted on it.
struct FoundLine {
    QString line;
    QString counted;
};

// Asks for its stock code, batch, description, quantity and location, one after another, with
// the checks adding stock makes; nothing when the user cancels or an answer is refused.
std::optional<FoundLine> askFoundLine(Dialogs& dialogs);

// Asks for a found pallet and adds it to `count` in location order; its row, or nothing when the
// user cancelled or it was refused (told: already in the stock files, or they could not be read).
std::optional<int> askAndAddFoundLine(StockRecord& record, Dialogs& dialogs,
                                      stocktake::Count& count);
