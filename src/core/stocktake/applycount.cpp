/*
 * Applies a stock take's corrections to the stock files, one at a time. applyCount walks the
 * count's lines, keeps those isCorrection accepts, and hands each to applyLine. applyLine commits
 * through StockRecord::commitStockChange with a callback that sees the file's current content and
 * checks its digest against Count::listedAs, or against a pending line's pendingAfter, before
 * corrected builds the new content. After each commit applyCount marks the line applied and moves
 * listedAs on to the new digest. plannedCorrections counts the same lines, giving the total that
 * progress is reported against.
 */
#include "core/stocktake/applycount.h"

#include "core/record/logrecords.h"
#include "core/record/stockrecord.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockline.h"
#include "core/stocktake/correction.h"
#include "core/stocktake/listedcontent.h"
#include "core/text/textformat.h"

namespace stocktake {
namespace {

// A found line with a figure is Found, so it passes; a line already applied, not counted, or
// counted as expected does not.
bool isCorrection(const CountLine& line) {
    const Variance kind = varianceOf(line).kind;
    return !line.applied && !line.counted.isEmpty() && kind != Variance::Equal &&
           kind != Variance::NotCounted;
}

// The stock file's content once `line` is corrected, from its content as listed; nothing where
// the line to amend is not in it.
std::optional<QByteArray> corrected(const QByteArray& current, const CountLine& line,
                                    const Correction& correction) {
    // A found pallet has no listed line to amend, so it is appended to the file as it stands.
    if (line.isFound())
        return withLineAdded(current, correction.detail);
    // Only the first line reading as listed is changed: identical pallets may sit beside it, and
    // the digest check has already shown the file is the one listed.
    const std::optional<QStringList> lines = applyLineRule(
        readFileFields(current), line.expected, {LineRule::Scope::FirstMatch, correction.line});
    if (!lines)
        return std::nullopt;
    return crlfLines(*lines);
}

// Changed is also what a callback that commits nothing yields, whether the file differs from the
// listed content or the line to amend is gone.
enum class Result { Made, MadeBefore, Changed, Failed };

// One correction, committed under the writer lock only where the code's file reads as `listed`.
Result applyLine(StockRecord& record, CountLine& line, qsizetype index, const QByteArray& listed,
                 const QString& timeOfDay, const QString& workstation, const MarkLine& marked,
                 QByteArray& after, std::optional<FileError>& failure) {
    const Correction correction = correctionOf(line);
    bool madeBefore = false;
    const FileResult<StockRecord::Outcome> outcome = record.commitStockChange(
        stockline::stockCodeField(line.line()).trimmed().toString(),
        [&](const QByteArray& current) -> std::optional<StockRecord::StockChange> {
            // Checked before the listed digest: after a crash between commit and mark, the file no
            // longer reads as listed, yet the correction is done.
            const QByteArray now = contentDigest(current);
            if (line.pending && now == line.pendingAfter) {
                madeBefore = true;
                return std::nullopt;
            }
            // An empty digest means the code was never listed; nothing is committed to a file
            // whose earlier state is unknown.
            if (listed.isEmpty() || now != listed)
                return std::nullopt;
            const std::optional<QByteArray> content = corrected(current, line, correction);
            if (!content)
                return std::nullopt;
            after = contentDigest(*content);
            // The pending mark is kept before the commit goes ahead, so a crash after it can be
            // settled from the file; where marking fails, nothing is committed.
            if (FileStatus failed = marked(index, Mark::Pending, after)) {
                failure = *failed;
                return std::nullopt;
            }
            line.pending = true;
            line.pendingAfter = after;
            return StockRecord::StockChange{
                *content,
                transactionlog::record(correction.kind, correction.detail, timeOfDay, workstation)};
        });
    if (!outcome.ok()) {
        failure = outcome.error();
        return Result::Failed;
    }
    // The callback's own failure, from marking, leaves the commit itself reporting success.
    if (failure)
        return Result::Failed;
    if (madeBefore) {
        // The callback returned early, so `after` comes from the digest kept with the pending
        // mark.
        after = line.pendingAfter;
        return Result::MadeBefore;
    }
    return outcome.value() == StockRecord::Outcome::Committed ? Result::Made : Result::Changed;
}

}  // namespace

// For example, three lines counted 7 against 10, 0 against 5, and a found pallet give amended 1,
// amendedToZero 1, added 1.
Planned plannedCorrections(const Count& count) {
    Planned planned;
    for (const CountLine& line : count.lines) {
        if (!isCorrection(line))
            continue;
        if (line.isFound())
            ++planned.added;
        else if (varianceOf(line).kind == Variance::Missing)
            ++planned.amendedToZero;
        else
            ++planned.amended;
    }
    return planned;
}

ApplyReport applyCount(StockRecord& record, Count& count, const QString& timeOfDay,
                       const QString& workstation, const MarkLine& marked, Progress* progress) {
    ApplyReport report;
    const int total = plannedCorrections(count).total();
    int done = 0;
    for (qsizetype index = 0; index < count.lines.size(); ++index) {
        CountLine& line = count.lines[index];
        if (!isCorrection(line))
            continue;
        // Asked before each correction with the number done so far, so a stop falls between two
        // commits, never inside one.
        if (progress && !progress->carryOn(done, total)) {
            report.cancelled = true;
            return report;
        }
        ++done;
        const QString key = codeKey(line.line());
        QByteArray after;
        // value() yields an empty digest for a code not listed, which applyLine refuses.
        switch (applyLine(record, line, index, count.listedAs.value(key), timeOfDay, workstation,
                          marked, after, report.failure)) {
            case Result::Failed:
                return report;
            // Neither applied nor cleared: a pending mark stays for the next apply to settle.
            case Result::Changed:
                report.changedSinceCounted.append(line.line());
                continue;
            case Result::Made:
            case Result::MadeBefore:
                break;
        }
        line.applied = true;
        line.pending = false;
        line.pendingAfter.clear();
        // Without this, a second line of the same code would find the file at the new digest, not
        // the listed one, and be reported as changed.
        count.listedAs.insert(key, after);
        ++report.corrected;
        // Kept after the commit; where it fails the apply stops, and the pending mark still lets
        // the next apply recognise the file.
        if (FileStatus failed = marked(index, Mark::Applied, after)) {
            report.failure = *failed;
            return report;
        }
    }
    return report;
}

}  // namespace stocktake
