#pragma once

#include "core/folder/foldernames.h"
#include "core/sys/fileerror.h"
#include "core/sys/filesystem.h"

#include <QDate>
#include <QString>

#include <optional>

// The history of cleared days: the folder "History" of the data folder holds one file for each
// day on which the log was cleared, "yyyy-MM-dd.eod", holding the cleared records unchanged, in
// the order they were cleared.
namespace historyfiles {

QString fileName(const QDate& day);
// The day a history file is of; nothing for any other name.
std::optional<QDate> dayOf(const QString& fileName);

// The history folder of the data folder `dataFolder` (ending in '/'), itself ending in '/', or
// empty where there is none yet (or made where `make` says so). It must be a real folder of the
// data folder: through a link the day's records would be written wherever it points.
FileResult<QString> folderOf(const QString& dataFolder, filesystem::MakeMissing make,
                             const QString& action);

}  // namespace historyfiles
