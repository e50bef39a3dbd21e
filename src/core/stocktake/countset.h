#pragma once

#include "core/stocktake/count.h"
#include "core/sys/fileerror.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class StockRecord;

// Which stock lines a stock take expects to find, each code's lines taken from one reading of its
// stock file together with that file's digest (see Count::listedAs).
namespace stocktake {

// The lines the stock record holds in `locations`: a range ("A01-A20", as location labels take
// one) or a prefix ("A": every location that begins with it, in any letter case). A count of
// them, location by location in the program's list order, with nothing counted yet. A failure
// to list is the record's; a refusal of the range is told in `refusal`.
struct Listed {
    Count count;
    QString refusal;
};
FileResult<Listed> countOfLocations(StockRecord& record, const QString& locations);

// A count of the lines the stock line list shows (the lines the count sheet prints). A code
// whose file no longer holds every line shown of it keeps no digest: its corrections are left
// for a recount.
FileResult<Count> countOfLines(StockRecord& record, const QStringList& shownLines);

// Adds a pallet found where the count had none, with the figure counted, in location order. Its
// code's file is compared when the correction is made as it reads now, where the count did not
// list the code. Refused, with the reason, where the stock files already hold a line of the code
// in that location that the count does not: it was added since the count was listed.
FileResult<std::optional<QString>> addFoundLine(StockRecord& record, Count& count,
                                                const QString& foundLine, const QString& figure);

// Lists again, in place, the lines of the codes `keys` (see codeKey) in the locations the count
// holds them in, from the file as it stands now, whose digest the count then keeps: the lines not
// applied give way to the lines that stand, not counted; a found line not applied stays with its
// figure dropped. Returns the lines to count again.
FileResult<QStringList> listAgain(StockRecord& record, Count& count, const QSet<QString>& keys);

// The lines in the order the count sheet lists them: location by location, so the counter walks
// the aisle once; lines of one location keep their order.
void sortByLocation(QList<CountLine>& lines);

}  // namespace stocktake
