// The workstation's path file "orbpath", which names its data folder.
#include "core/settings/pathfile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<QString> path = parseDataFolderPath(fileBytes(data, size)))
        require(!path->isEmpty(), "a data folder path read is never empty");
    return 0;
}
