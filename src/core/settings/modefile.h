#pragma once

#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

// The workstation is view-only exactly while the mode file exists; its content is never read.

bool isViewOnly(const InstallFolder& install);

FileStatus markViewOnly(const InstallFolder& install);

// Removing a mode file that is already gone is not a failure: the workstation is in full mode.
FileStatus markFullMode(const InstallFolder& install);
