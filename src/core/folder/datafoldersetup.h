#pragma once

#include "core/sys/fileerror.h"

// Makes `chosenFolder` hold a complete shared data folder "Data" and returns the data folder's
// path (ending in '/'). Whatever a complete data folder there already holds is kept: another
// workstation's set-up, stock files, log and backup stay as they are.
//
// A "Data" folder without its log, or a "Backup" folder without its "Backup.txt", is not taken
// over: that is a folder of some other use, and creating into it fails.
FileResult<QString> createDataFolder(const QString& chosenFolder);
