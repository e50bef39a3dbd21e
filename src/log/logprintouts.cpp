/*
 * Builds the end-of-day report and the transaction details printout. Each one is a named list of
 * lines in a fixed font size, headed by a title padded with spaces and the clock's date.
 */
#include "log/logprintouts.h"

#include "platform/clock.h"

namespace logprintouts {

Printout endOfDayReport(const QStringList& logFields, const Clock& clock) {
    Printout report;
    report.name = QStringLiteral("End Of Day Report");
    report.fontSize = 10;
    report.add(QString(33, u' ') + QStringLiteral("ORB SYSTEM END OF DAY REPORT"));
    // The report shows both the date and the time of day, while the details printout shows the
    // date only.
    report.add(clock.shortDate() + u' ' + clock.timeOfDay());
    report.addEmpty();
    for (const QString& field : logFields)
        report.add(field);
    return report;
}

Printout transactionDetails(const QStringList& shownLines, const Clock& clock) {
    Printout details;
    details.name = QStringLiteral("Transaction Details");
    details.fontSize = 11;
    details.add(QString(34, u' ') + QStringLiteral("TRANSACTION DETAILS"));
    details.addEmpty();
    details.add(clock.shortDate());
    details.addEmpty();
    // The lines shown on screen are printed double-spaced, whereas the report's log fields are
    // printed one per line.
    details.addDoubleSpaced(shownLines);
    return details;
}

}  // namespace logprintouts
