// The count in progress "stocktake", kept in the workstation's settings folder after every figure
// and read back when the Stock Take window opens. What the program writes of a count it read must
// read back as the same count, and no line the count could write into a stock file or the log may
// hold a line end or, for a found pallet, a control character.
#include "core/stocktake/countfile.h"
#include "core/text/controlcharacters.h"
#include "fuzzinput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QStringLiteral("stocktake");
    const FileResult<stocktake::Count> read = stocktake::parseCount(fileBytes(data, size), path);
    if (!read.ok())
        return 0;
    for (const stocktake::CountLine& line : read.value().lines) {
        require(!line.line().contains(u'\r') && !line.line().contains(u'\n'),
                "no line of a count holds a line end");
        if (line.isFound())
            require(std::none_of(line.found.begin(), line.found.end(), isControlCharacter),
                    "no found line holds a control character");
    }
    const QByteArray written = stocktake::countBytes(read.value());
    const FileResult<stocktake::Count> back = stocktake::parseCount(written, path);
    require(back.ok(), "a count written reads back");
    require(stocktake::countBytes(back.value()) == written, "a count written reads back the same");
    return 0;
}
