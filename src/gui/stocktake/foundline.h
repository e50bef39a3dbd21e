#pragma once

#include <QString>

#include <optional>

class Dialogs;

// A pallet found in a counted location that the list did not have: the line adding it would
// write, and the quantity counted on it.
struct FoundLine {
    QString line;
    QString counted;
};

// Asks for its stock code, batch, description, quantity and location, one after another, with
// the checks adding stock makes; nothing when the user cancels or an answer is refused.
std::optional<FoundLine> askFoundLine(Dialogs& dialogs);
