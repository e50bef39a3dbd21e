/*
 * Carries out Apply Corrections for a count in a fixed order: it plans, asks, keeps the count and
 * then applies under a progress dialog. The mark callback records each applied line in the kept
 * count. Lines whose files changed since counting are listed again by code. The report, the
 * relisting and any failure are folded into one message and title for the caller to show.
 */
#include "gui/stocktake/applycorrections.h"

#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/settings/workstationname.h"
#include "core/stocktake/applycount.h"
#include "core/stocktake/countfile.h"
#include "core/stocktake/countset.h"
#include "core/text/shortlist.h"

#include <QSet>

std::optional<AppliedCount> applyCorrections(StockRecord& record, const Services& services,
                                             stocktake::Count count) {
    const stocktake::Planned planned = stocktake::plannedCorrections(count);
    // With nothing planned it stops with an info message and writes nothing.
    if (planned.total() == 0) {
        services.dialogs.inform(QStringLiteral("There Is Nothing To Correct"),
                                messagetitle::info());
        return std::nullopt;
    }
    if (services.dialogs.message(
            QStringLiteral("Apply %1 Corrections To The Stock Files ?\r\n%2 Amended, %3 Amended To "
                           "Zero, %4 Found Lines Added")
                .arg(planned.total())
                .arg(planned.amended)
                .arg(planned.amendedToZero)
                .arg(planned.added),
            Dialogs::Buttons::YesNo, messagetitle::info()) == Dialogs::Answer::No)
        return std::nullopt;
    // The count is kept before anything is applied, so the marks the callback writes land in a
    // saved count; when keeping fails, no stock file has been touched.
    if (FileStatus kept = stocktake::keepCount(services.install, count)) {
        services.dialogs.inform(kept->message() + QStringLiteral("\r\nNothing Was Applied"),
                                messagetitle::orbError());
        return std::nullopt;
    }
    stocktake::ApplyReport report;
    {
        const std::unique_ptr<Progress> progress =
            services.dialogs.progress(QStringLiteral("Applying Corrections......Please Wait."));
        report = stocktake::applyCount(
            record, count, services.clock.timeOfDay(), workstationname::current(services.install),
            [&services](qsizetype line, stocktake::Mark mark, const QByteArray& after) {
                return stocktake::markKeptLine(services.install, line, mark, after);
            },
            progress.get());
    }
    QSet<QString> changedCodes;
    for (const QString& line : report.changedSinceCounted)
        changedCodes.insert(stocktake::codeKey(line));
    const FileResult<QStringList> listedAgain = stocktake::listAgain(record, count, changedCodes);

    QString message = QStringLiteral("%1 Corrections Applied").arg(report.corrected);
    // The number left after a cancel is planned again from the count, not taken from the report.
    if (report.cancelled)
        message += QStringLiteral("\r\nCancelled: %1 Corrections Not Applied; Apply Again To Go On")
                       .arg(stocktake::plannedCorrections(count).total());
    if (!report.changedSinceCounted.isEmpty())
        message += QStringLiteral(
                       "\r\n%1 Lines Were Left As They Are, Changed Since They Were "
                       "Counted; Their Lines Are Listed Again As They Stand, To Be Counted Where "
                       "Marked RECOUNT:\r\n")
                       .arg(report.changedSinceCounted.size()) +
                   shortlist::firstOf(report.changedSinceCounted);
    // A failure while applying comes before a failure to list again; either one turns the title
    // into an error.
    const std::optional<FileError> failure =
        report.failure ? report.failure
                       : (!listedAgain.ok() ? std::optional(listedAgain.error()) : std::nullopt);
    if (failure)
        message += QStringLiteral("\r\n") + failure->message();
    // When listing again fails, recount is empty, but the count and the message are still
    // returned.
    return AppliedCount{std::move(count), listedAgain.ok() ? listedAgain.value() : QStringList(),
                        message, failure ? messagetitle::orbError() : messagetitle::info()};
}
