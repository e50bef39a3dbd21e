#pragma once

#include "core/stocktake/count.h"
#include "core/sys/fileerror.h"

#include <QString>
#include <QStringList>

class DataFolder;

// Which stock lines a stock take expects to find.
namespace stocktake {

// The lines the data folder holds in `locations`: a range ("A01-A20", as location labels take
// one) or a prefix ("A": every location that begins with it, in any letter case). A count of
// them, location by location in the program's list order, with nothing counted yet. A failure
// to list is the folder's; a refusal of the range is told in `refusal`.
struct Listed {
    Count count;
    QString refusal;
};
FileResult<Listed> countOfLocations(const DataFolder& folder, const QString& locations);

// A count of the lines the stock line list shows (the lines the count sheet prints).
Count countOfLines(const QStringList& shownLines);

}  // namespace stocktake
