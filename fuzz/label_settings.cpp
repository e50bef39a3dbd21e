// The workstation's label settings "labels". The Location Labels window writes back what it read
// with the user's changes, so what is written must read back the same, or the workstation's
// labels change size behind the user's back.
#include "core/settings/labelsettings.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QStringLiteral("labels");
    const FileResult<LabelSettings> read = parseLabelSettings(fileBytes(data, size), path);
    if (!read.ok())
        return 0;
    const FileResult<LabelSettings> back =
        parseLabelSettings(labelSettingsBytes(read.value()), path);
    require(back.ok() && back.value() == read.value(), "written label settings read back the same");
    return 0;
}
