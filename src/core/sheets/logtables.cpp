/*
 * Builds sheets tables from transaction-log entries. history and endOfDayLog each pass a name, a
 * file stem and entries to ofEntries, which adds the fixed record columns. The table's row
 * function is a lambda that owns the moved entries. It builds a row through recordRow only when
 * asked. recordRow splits a record's detail line into stock fields and fills one effect column.
 */
#include "core/sheets/logtables.h"

#include "core/record/logrecords.h"
#include "core/stock/stockline.h"

#include <QTime>

#include <utility>

namespace logtables {
namespace {

using sheets::Cell;
using sheets::Column;
using sheets::Kind;
using sheets::Row;
using sheets::Table;

QList<Column> recordColumns() {
    // The order here must match the cells recordRow builds: Added, Issued and Amendments are
    // indices 9, 10 and 11, which recordRow writes by number.
    return {{QStringLiteral("Date"), Kind::Date},
            {QStringLiteral("Time"), Kind::Time},
            {QStringLiteral("Workstation"), Kind::Text},
            {QStringLiteral("Transaction"), Kind::Text},
            {QStringLiteral("Stock Code"), Kind::Text},
            {QStringLiteral("Batch"), Kind::Text},
            {QStringLiteral("Description"), Kind::Text},
            {QStringLiteral("Location"), Kind::Text},
            {QStringLiteral("Quantity"), Kind::Number},
            {QStringLiteral("Added"), Kind::Number, true},
            {QStringLiteral("Issued"), Kind::Number, true},
            {QStringLiteral("Amendments"), Kind::Number, true}};
}

// "At 14:05:09" as a time; a time line the program did not write stays as its text.
Cell timeOf(const transactionlog::Record& record) {
    const QString text = record.timeOfDay();
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    // Example: "14:05:09" becomes a time cell, while "14:5" is not valid for this format and stays
    // as text.
    return time.isValid() ? Cell(time) : Cell(text);
}

Row recordRow(const history::Entry& entry) {
    const transactionlog::Record& record = entry.record;
    const QString& detail = record.detail;
    const double quantity = stockline::quantityValue(detail);
    // A record whose day is not valid gets an empty Date cell instead of an invalid date.
    Row row{entry.day.isValid() ? Cell(entry.day) : Cell{},
            timeOf(record),
            record.workstation(),
            record.kind.trimmed(),
            stockline::stockCodeField(detail).trimmed().toString(),
            stockline::batchField(detail).trimmed().toString(),
            stockline::description(detail).trimmed(),
            stockline::location(detail).trimmed().toString(),
            quantity,
            Cell{},
            Cell{},
            Cell{}};
    // Example: an added record of quantity 5 gets 5 under Added, an issue gets it under Issued,
    // and an amendment gets 1, so that column's total counts amendments.
    switch (history::effectOf(record.kind)) {
        case history::Effect::Added:
            row[9] = quantity;
            break;
        case history::Effect::Issued:
            row[10] = quantity;
            break;
        case history::Effect::Amended:
            row[11] = 1.0;
            break;
    }
    return row;
}

Table ofEntries(QString name, QString stem, QList<history::Entry> entries) {
    const qsizetype count = entries.size();
    // The count is taken before entries is moved into the lambda, which from then on holds the
    // only copy.
    return {std::move(name), std::move(stem), recordColumns(), count,
            [entries = std::move(entries)](qsizetype i) { return recordRow(entries[i]); }};
}

}  // namespace

Table history(QList<history::Entry> entries, history::Query::Match match) {
    // Only a batch match is named as a batch trace; every other match is a transaction history.
    if (match == history::Query::Match::Batch)
        return ofEntries(QStringLiteral("Batch Trace"), QStringLiteral("batch-trace"),
                         std::move(entries));
    return ofEntries(QStringLiteral("Transaction History"), QStringLiteral("history"),
                     std::move(entries));
}

Table endOfDayLog(const QStringList& shownLines, const QDate& today) {
    QList<history::Entry> entries;
    // Every grouped record is given `today` as its day.
    for (transactionlog::Record& record : transactionlog::groupRecords(shownLines).records)
        entries.append({today, std::move(record)});
    return ofEntries(QStringLiteral("End Of Day Log"), QStringLiteral("end-of-day-log"),
                     std::move(entries));
}

}  // namespace logtables
