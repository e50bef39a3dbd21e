// The redo record of a stock change, as recovery reads a ".intent" left by a writer that died.
#include "core/folder/redorecord.h"
#include "core/folder/stockname.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<RedoRecord> redo =
            parsedAndRoundTripped<RedoRecord>(fileBytes(data, size)))
        stockname::isSafe(redo->stockFileName);
    return 0;
}
