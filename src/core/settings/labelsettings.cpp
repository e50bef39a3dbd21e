#include "core/settings/labelsettings.h"

// Placeholder until the settings file lands: the defaults, never stored.
FileResult<LabelSettings> readLabelSettings(const InstallFolder&) {
    return LabelSettings{};
}

FileStatus writeLabelSettings(const InstallFolder&, const LabelSettings&) {
    return {};
}
