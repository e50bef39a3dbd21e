/*
 * Turns a counted line into the correction it stands for, its log kind and detail and its new
 * text, and tells what the line reads as in its file now.
 */
#include "core/stocktake/correction.h"

#include "core/record/logrecords.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/text/textformat.h"

namespace stocktake {

Correction correctionOf(const CountLine& line) {
    if (line.isFound()) {
        const QString added =
            stockline::build(stockline::stockCodeField(line.found).trimmed().toString(),
                             stockline::batchField(line.found).trimmed().toString(),
                             stockline::description(line.found).trimmed(), line.counted,
                             stockline::location(line.found).trimmed().toString());
        // The stock line is rebuilt from the found line's trimmed fields, with the counted figure
        // as its quantity.
        return {transactionlog::kAddition, added, readFields(added).value(0)};
    }
    const stockchange::Amend amend = stockchange::amend(line.expected, line.counted, QString());
    // Where the amend drops the line (amended to zero), nothing remains in the file.
    return {amend.kind, amend.amendedLine,
            amend.keepsLine ? std::optional(readFields(amend.amendedLine).value(0)) : std::nullopt};
}

std::optional<QString> lineAsItStands(const CountLine& line) {
    // Applied and amended to zero gives nothing here as well.
    if (line.applied)
        return correctionOf(line).line;
    if (line.isFound())
        return std::nullopt;
    return line.expected;
}

}  // namespace stocktake
