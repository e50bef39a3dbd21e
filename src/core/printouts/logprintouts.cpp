/*
 * Builds the log and history printouts as data: each starts from a titled, dated Printout, then
 * appends the log fields, the viewer's lines, or the history's search summary, records and totals.
 * Dates and times come from the Clock given, or for the history from the day passed in.
 */
#include "core/printouts/logprintouts.h"

#include "core/ports/clock.h"

namespace logprintouts {
namespace {

// Same dd/MM/yyyy form as Clock::shortDate, so the history printout's dates match the other
// printouts.
QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

Printout endOfDayReport(const QStringList& logFields, const Clock& clock) {
    // Title indented 33 blanks at size 10; no empty line comes before the date line, which also
    // carries the time.
    Printout report = Printout::titledAndDated(QStringLiteral("End Of Day Report"), 10, 33,
                                               QStringLiteral("ORB SYSTEM END OF DAY REPORT"), {},
                                               clock.shortDate() + u' ' + clock.timeOfDay());
    for (const QString& field : logFields)
        report.add(field);
    return report;
}

Printout transactionDetails(const QStringList& shownLines, const Clock& clock) {
    Printout details = Printout::titledAndDated(QStringLiteral("Transaction Details"), 11, 34,
                                                QStringLiteral("TRANSACTION DETAILS"),
                                                {Printout::Line{}}, clock.shortDate());
    details.addDoubleSpaced(shownLines);
    return details;
}

Printout transactionHistory(const history::Query& query, const QList<history::Entry>& entries,
                            const QDate& printedOn) {
    Printout printout = Printout::titledAndDated(QStringLiteral("Transaction History"), 11, 34,
                                                 QStringLiteral("TRANSACTION HISTORY"),
                                                 {Printout::Line{}}, dayText(printedOn));
    // A null start date means the search had no lower bound, so the range reads "All Days To" the
    // end day.
    const QString range = query.from.isNull() ? QStringLiteral("All Days To ") + dayText(query.to)
                                              : QStringLiteral("From ") + dayText(query.from) +
                                                    QStringLiteral(" To ") + dayText(query.to);
    if (query.text.isEmpty())
        printout.add(range + QStringLiteral(", All Records"));
    else
        printout.add(range +
                     (query.match == history::Query::Match::Batch ? QStringLiteral(", Batch ")
                                                                  : QStringLiteral(", Search ")) +
                     query.text);
    printout.addEmpty();
    // Records go double-spaced, then their totals after the totals heading.
    printout.addDoubleSpaced(history::linesOf(entries));
    printout.add(history::totalsHeading());
    printout.addEmpty();
    for (const QString& line : history::totalLines(entries))
        printout.add(line);
    return printout;
}

}  // namespace logprintouts
