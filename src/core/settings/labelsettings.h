#pragma once

#include "core/labels/labelprintout.h"
#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

#include <optional>

// The paper of `kind` where the settings give no sizes: a roll of 62 x 29 mm labels; a sheet of
// 3 x 8 labels of 70 x 37 mm on A4, or of 3 x 10 labels of 66.7 x 25.4 mm on US Letter where the
// locale measures in inches.
LabelPaper defaultLabelPaper(LabelPaper::Kind kind);

// The paper of a roll of labels `widthMm` x `heightMm`: one label a page, the page the label.
LabelPaper rollOfLabels(double widthMm, double heightMm);

// This workstation's labels: the paper they go on, the printer they go to, the place on the sheet
// in the printer where the next one goes, and whether a pallet label is offered on every
// addition. Kept in the workstation's own settings folder, never in the shared data folder.
struct LabelSettings {
    LabelPaper paper = defaultLabelPaper(LabelPaper::Kind::Sheet);
    bool printOnAdd = false;  // off: adding stock behaves as it always did
    QString printer{};        // empty: the system's default printer
    int nextLabel = 1;        // as LabelPrintout::startAt; a roll's is always 1
    bool operator==(const LabelSettings&) const = default;
};

// Why labels cannot go on `paper`, for the user: a sheet's grid of labels larger than its page.
// Every size on its own is kept in range by whoever gives it: the file's rule, the window's boxes.
std::optional<QString> labelPaperRefusal(const LabelPaper& paper);

// The settings as stored, or the defaults where none are stored yet (the paper's defaults for a
// kind given without sizes). A file that holds anything but the settings, each at most once with
// a valid value, is refused naming its line; one whose paper is refused, naming why.
FileResult<LabelSettings> readLabelSettings(const InstallFolder& install);
FileStatus writeLabelSettings(const InstallFolder& install, const LabelSettings& settings);

// The same rule on bytes already read from `path`, and the bytes the settings are written as.
FileResult<LabelSettings> parseLabelSettings(const QByteArray& bytes, const QString& path);
QByteArray labelSettingsBytes(const LabelSettings& settings);
