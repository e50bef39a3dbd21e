#pragma once

#include "core/ports/progress.h"
#include "core/sheets/table.h"

#include <QDate>
#include <QString>

// Saving a list where the user chose: as a workbook (.xlsx) or as comma-separated text (.csv).
namespace sheets {

// The file name offered for a list saved on `day`: "stock-list-2026-12-13.xlsx".
QString offeredFileName(const Table& table, const QDate& day);

struct SaveOutcome {
    enum class Kind { Saved, Cancelled, Failed };
    Kind kind = Kind::Saved;
    QString message;  // what the user is told: where it went, or why nothing was saved
};

// Saves `table` at `path`: as .csv when the name ends so, else as a workbook. The file is made
// whole in memory, written to a work file beside it, flushed and renamed over the name, so
// whatever goes wrong (a folder that cannot be written, a full disk, a file of that name that
// cannot be replaced, a cancel) nothing half-written stands under the name, and a file that
// stood there before is kept as it was. The data folder (`dataFolder`, by any path that leads
// to it) is refused: every workstation would take a file saved there for a stock file.
SaveOutcome saveTable(const Table& table, const QString& path, const QString& dataFolder,
                      Progress& progress);

}  // namespace sheets
