#pragma once

#include "core/labels/labelprintout.h"

#include <optional>

struct LabelSettings;
struct Services;

// Labels printed as a workstation keeps them: on its paper, to its printer, and on a sheet from
// the place where the labels printed before it ended, so a sheet is used up label by label.
namespace workstationlabels {

// Prints `labels`, made for the paper of `setup`, to the printer of `setup` from its next label.
// Once they exist on paper or as a PDF, the place after them is kept in the workstation's
// settings for the next labels, where those settings hold the same paper. Returns that place, or
// nothing where the labels were refused or failed (the user is told).
std::optional<int> print(const Services& services, LabelPrintout labels,
                         const LabelSettings& setup);

// Keeps `next` as the place of the next label in the workstation's settings, where they hold
// `paper`: a place on another paper means nothing on this one. Settings that cannot be read keep
// nothing; the user hears of them where they are read for the next labels.
void keepNextLabel(const Services& services, const LabelPaper& paper, int next);

}  // namespace workstationlabels
