// The redo record of a clearing of the log, as recovery reads a ".intent" left by a writer that
// died.
#include "core/folder/historyfiles.h"
#include "core/folder/redorecord.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<LogClearRecord> clear =
            parsedAndRoundTripped<LogClearRecord>(fileBytes(data, size)))
        historyfiles::dayOf(clear->historyFileName);
    return 0;
}
