#pragma once

#include "core/labels/labelprintout.h"

#include <QStringView>

class Clock;

// The label stuck on a pallet when it is put away, so the pallet can be found and booked by
// scanning: its stock code, batch and location as barcodes, its description and quantity to
// read, and the day it was printed.
namespace palletlabel {

Label of(QStringView stockLine, const Clock& clock);

// The one label of `stockLine`, ready for the printer.
LabelPrintout printout(QStringView stockLine, const Clock& clock, const LabelPaper& paper);

}  // namespace palletlabel
