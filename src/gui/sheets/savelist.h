#pragma once

#include <QString>

class Clock;
class Dialogs;
namespace sheets {
struct Table;
}

// Asks where to save a list (the documents folder and a dated name offered; a workbook or a
// .csv), saves it with a progress bar that can be cancelled, and tells the user where it went or
// why nothing was saved. The data folder at `dataFolder` is never where it goes.
void saveList(const sheets::Table& table, const QString& dataFolder, Dialogs& dialogs,
              const Clock& clock);
