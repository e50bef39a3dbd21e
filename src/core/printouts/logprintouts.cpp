#include "core/printouts/logprintouts.h"

#include "core/platform/clock.h"

namespace logprintouts {

Printout endOfDayReport(const QStringList& logFields, const Clock& clock) {
    Printout report = Printout::titled(QStringLiteral("End Of Day Report"), 10, 33,
                                       QStringLiteral("ORB SYSTEM END OF DAY REPORT"));
    report.add(clock.shortDate() + u' ' + clock.timeOfDay());
    report.addEmpty();
    for (const QString& field : logFields)
        report.add(field);
    return report;
}

Printout transactionDetails(const QStringList& shownLines, const Clock& clock) {
    Printout details = Printout::titled(QStringLiteral("Transaction Details"), 11, 34,
                                        QStringLiteral("TRANSACTION DETAILS"));
    details.addEmpty();
    details.add(clock.shortDate());
    details.addEmpty();
    details.addDoubleSpaced(shownLines);
    return details;
}

}  // namespace logprintouts
