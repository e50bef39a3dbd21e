#pragma once

#include "core/labels/labelprintout.h"
#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

// The paper of `kind` where the settings give no sizes: a roll of 62 x 29 mm labels; a sheet of
// 3 x 8 labels of 70 x 37 mm on A4, or of 3 x 10 labels of 66.7 x 25.4 mm on US Letter where the
// locale measures in inches.
LabelPaper defaultLabelPaper(LabelPaper::Kind kind);

// This workstation's labels: the paper they go on and whether a pallet label is offered on
// every addition. Kept in the workstation's own settings folder, never in the shared data folder.
struct LabelSettings {
    LabelPaper paper = defaultLabelPaper(LabelPaper::Kind::Sheet);
    bool printOnAdd = false;  // off: adding stock behaves as it always did
    bool operator==(const LabelSettings&) const = default;
};

// The settings as stored, or the defaults where none are stored yet (the paper's defaults for a
// kind given without sizes). A file that holds anything but the settings, each at most once with
// a valid value, is refused naming its line.
FileResult<LabelSettings> readLabelSettings(const InstallFolder& install);
FileStatus writeLabelSettings(const InstallFolder& install, const LabelSettings& settings);

// The same rule on bytes already read from `path`, and the bytes the settings are written as.
FileResult<LabelSettings> parseLabelSettings(const QByteArray& bytes, const QString& path);
QByteArray labelSettingsBytes(const LabelSettings& settings);
