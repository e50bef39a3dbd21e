#include "core/stocktake/applycount.h"

#include "core/folder/datafolder.h"
#include "core/log/framing/logrecords.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"

namespace stocktake {
namespace {

QString codeOf(const QString& line) {
    return stockline::stockCodeField(line).trimmed().toString();
}

// The amendment of the line to the counted figure: "Amend Stock Item", or "Stock Item Amended
// To Zero" with the line left out of its file.
FileResult<DataFolder::Outcome> amendToCount(DataFolder& folder, const CountLine& line,
                                             const QString& timeOfDay) {
    const stockchange::Amend amend = stockchange::amend(line.expected, line.counted, QString());
    const LineRule rule{LineRule::Scope::FirstMatch,
                        amend.keepsLine ? std::optional(amend.amendedLine) : std::nullopt};
    return rewriteStockFile(folder, codeOf(line.expected), line.expected, rule,
                            transactionlog::record(amend.kind, amend.amendedLine, timeOfDay));
}

// A found line, added as Add to Stock adds one, with the counted figure as its quantity.
FileResult<DataFolder::Outcome> addFound(DataFolder& folder, const CountLine& line,
                                         const QString& timeOfDay) {
    const QString added = stockline::build(
        stockline::stockCodeField(line.found).trimmed().toString(),
        stockline::batchField(line.found).trimmed().toString(),
        stockline::description(line.found).trimmed(), line.counted,
        stockline::location(line.found).trimmed().toString());
    const QByteArray record = transactionlog::record(transactionlog::kAddition, added, timeOfDay);
    return folder.commitStockChange(codeOf(added), [&](const QByteArray& current) {
        return std::optional(DataFolder::StockChange{withLineAdded(current, added), record});
    });
}

}  // namespace

ApplyReport applyCount(DataFolder& folder, Count& count, const QString& timeOfDay,
                       const std::function<FileStatus(qsizetype line, bool applied)>& marked) {
    ApplyReport report;
    for (qsizetype index = 0; index < count.lines.size(); ++index) {
        CountLine& line = count.lines[index];
        const Variance kind = varianceOf(line).kind;
        if (line.applied || line.counted.isEmpty() || kind == Variance::Equal ||
            kind == Variance::NotCounted)
            continue;
        if (line.pending) {
            report.changedSinceCounted.append(line.line());
            continue;
        }
        if (FileStatus failed = marked(index, false)) {
            report.failure = *failed;
            return report;
        }
        line.pending = true;
        const FileResult<DataFolder::Outcome> outcome =
            line.isFound() ? addFound(folder, line, timeOfDay)
                           : amendToCount(folder, line, timeOfDay);
        if (!outcome.ok()) {
            report.failure = outcome.error();
            return report;
        }
        if (outcome.value() == DataFolder::Outcome::Refused) {
            line.pending = false;  // refused: certainly not made
            report.changedSinceCounted.append(line.line());
            continue;
        }
        line.applied = true;
        ++report.corrected;
        if (FileStatus failed = marked(index, true)) {
            report.failure = *failed;
            return report;
        }
    }
    return report;
}

}  // namespace stocktake
