#pragma once

#include <QStringList>

class StockRecord;
class Dialogs;
class QWidget;
class WorkstationState;
struct StockEntry;

// Fills the stock line list, the total and the proposed description from the stock file of the
// code in the stock code box, or from every file that reads as the code where there are several:
// the lookup while typing and the reload after a change share it. After a change, a file that
// cannot be read is said to be so beside the news that the change was made: taken for a failed
// change, it would be entered again.
enum class Listed { Lines, NoLines, NoFile };
struct Listing {
    Listed listed;
    QStringList files;  // the files listed, in the order of DataFolder::findStockFiles
};
enum class ListingMoment { Lookup, AfterChange };
Listing listStockLines(const StockEntry& entry, StockRecord& record, Dialogs& dialogs,
                       ListingMoment moment = ListingMoment::Lookup);

// The list shown again after a command changed a stock line. A full reset first clears the entry
// boxes (the batch comes back when it is kept) and puts the focus where the next step begins;
// a list-only reset leaves the boxes and the focus as they are.
enum class ResetMode { Full, ListOnly };
void reloadStockLineList(const StockEntry& entry, WorkstationState& state, Dialogs& dialogs,
                         ResetMode mode, QWidget* focus = nullptr);
