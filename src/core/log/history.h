#pragma once

#include "core/log/transactionlog.h"
#include "core/sys/fileerror.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class StockRecord;

// The history of every cleared day together with today's log: what was added, amended and
// issued, when, and how much, answered for any stock code, batch or text of the detail lines.
namespace history {

struct Query {
    QDate from;  // a null date reaches back to the first day there is (a null date sorts first)
    // A range that reaches today reaches the days dated after it too, which a workstation whose
    // clock was ahead cleared; a range that ends before today names them as left out.
    QDate to;
    enum class Match {
        Text,   // the detail line holds the text, as typed or in upper case; empty finds all
        Batch,  // the record's batch is the text, in any letter case
    };
    Match match = Match::Text;
    QString text;
};

struct Entry {
    QDate day;  // the day the record was cleared on; today for the records still in the log
    transactionlog::Record record;
};

struct Found {
    QList<Entry> entries;  // oldest day first, in the order written within a day
    // History files or parts of them that could not be read or were left out, each naming its file
    // and why; the records of every other file are found all the same.
    QStringList problems;
};

// Searches the history files of the query's days and, when `today` is within them, the log.
FileResult<Found> find(StockRecord& record, const Query& query, const QDate& today);

// The records that `query` wants of the bytes of one file of the log's form, of `day`, as find
// reads each file; `shownName` names the file in the problems.
Found recordsOf(QByteArrayView bytes, const QString& shownName, const QDate& day,
                const Query& query);

// What a record did to the stock: an addition adds, an issue takes away, any other record
// (an amendment, one to zero) counts as an amendment.
enum class Effect { Added, Issued, Amended };
Effect effectOf(const QString& kind);

// What was added and issued, and how often amended, for each stock code and batch.
struct Total {
    QString stockCode;
    QString batch;
    double added = 0;
    double issued = 0;
    int amendments = 0;
};
QList<Total> totals(const QList<Entry>& entries);

// One found record as one line: its day, time, workstation (blank for a record that names none),
// kind and detail line; and so each of them.
QString lineOf(const Entry& entry);
QStringList linesOf(const QList<Entry>& entries);
// The totals of the records, a line each under the heading.
QString totalsHeading();
QString lineOf(const Total& total);
QStringList totalLines(const QList<Entry>& entries);

}  // namespace history
