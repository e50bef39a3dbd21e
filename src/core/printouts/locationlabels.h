#pragma once

#include "core/labels/labelprintout.h"
#include "core/sys/fileerror.h"

#include <QString>
#include <QStringList>

class StockRecord;

// Labels for the racks: one label a location, its barcode and nothing else, so a scan at the
// rack gives the location exactly as the program stores it.
namespace locationlabels {

// More labels than this at one go is far more likely a typing slip than a warehouse's wish.
inline constexpr int kMostLabels = 1000;

// The locations of a typed range such as "A01-A40" (A01, A02, ... A40) or "B1-B9": the letters
// before the number kept, the number counted up keeping the width it was typed with. A single
// location is a range of one. Letters are taken in capitals, as locations are stored.
struct Range {
    QStringList locations;
    QString refusal;  // what is wrong with the range, for the user; empty when it is accepted
};
Range expand(const QString& typed);

// Every location the stock lines of the stock record name, each once, in the program's list
// order.
FileResult<QStringList> inUse(StockRecord& record);

LabelPrintout printout(const QStringList& locations, const LabelPaper& paper);

}  // namespace locationlabels
