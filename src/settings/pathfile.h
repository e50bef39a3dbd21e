#pragma once

#include "platform/fileerror.h"
#include "settings/installfolder.h"

// The path file records where this workstation's shared data folder is; its absence means the
// workstation has not been set up yet.

bool isSetUp(const InstallFolder& install);

// The data folder path: the last field of the file, so of several lines the last one counts.
FileResult<QString> readDataFolderPath(const InstallFolder& install);

FileStatus writeDataFolderPath(const InstallFolder& install, const QString& dataFolderPath);

FileStatus removePathFile(const InstallFolder& install);
