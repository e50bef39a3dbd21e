#pragma once

#include "core/printouts/printout.h"

#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPrinter;

namespace printjob {

// Sets the paper before the job starts.
using SetUp = std::function<void(QPrinter& printer)>;
// Draws the job's pages; returns why it stopped, or nothing when every page was drawn.
using Draw = std::function<std::optional<QString>(QPrinter& printer, QPainter& painter)>;

// Runs one job named `name` on the printer named `printerName`, or where that is empty on the
// system's default printer. Where no printer is installed the default's job is saved as a new PDF
// in the user's documents folder instead, named by `name` and the time; a named printer that is
// not installed fails the job before anything is drawn.
PrintResult run(const QString& name, const QString& printerName, const SetUp& setUp,
                const Draw& draw);

}  // namespace printjob
