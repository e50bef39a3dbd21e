#pragma once

class Clock;
class Dialogs;
namespace sheets {
struct Table;
}

// Asks where to save a list (the documents folder and a dated name offered; a workbook or a
// .csv), saves it with a progress bar that can be cancelled, and tells the user where it went or
// why nothing was saved.
void saveList(const sheets::Table& table, Dialogs& dialogs, const Clock& clock);
