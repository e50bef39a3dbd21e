#pragma once

#include "core/labels/labelprintout.h"
#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

// This workstation's labels: the paper they go on and whether a pallet label is offered on
// every addition. Kept in the workstation's own settings folder, never in the shared data folder.
struct LabelSettings {
    LabelPaper paper;         // the default follows the locale's paper: A4, or Letter
    bool printOnAdd = false;  // off: adding stock behaves as it always did
    bool operator==(const LabelSettings&) const = default;
};

// The settings as stored, or the defaults where none are stored yet.
FileResult<LabelSettings> readLabelSettings(const InstallFolder& install);
FileStatus writeLabelSettings(const InstallFolder& install, const LabelSettings& settings);
