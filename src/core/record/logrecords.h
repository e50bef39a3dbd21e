#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The records of the day's transaction log "eod" and of the history files: four lines each, ended
// by CR LF, one record after another. Only the form of a record is known here, so the stock
// changes that write records and the data folder that appends them both ask here.
namespace transactionlog {

inline const QString kAddition = QStringLiteral("Addition To Stock");
inline const QString kAmend = QStringLiteral("Amend Stock Item");
inline const QString kAmendedToZero = QStringLiteral("Stock Item Amended To Zero");
inline const QString kIssue = QStringLiteral("Issue From Stock");
inline const QString kIssueAll = QStringLiteral("Issue All Stock");

// The four lines of a record: the kind, the detail line, "At " and the time, eleven hyphens. The
// time line may name the workstation that made the change after the time ("At 14:02:11 on
// PACK-1"): the record stays four lines, which the older program still reads and prints, and a
// record without the name (the older program's, or one written before names) reads as before.
inline const QString kTimePrefix = QStringLiteral("At ");
inline const QString kWorkstationPrefix = QStringLiteral(" on ");
inline const QString kSeparator = QStringLiteral("-----------");
QByteArray record(const QString& kind, const QString& detail, const QString& timeOfDay,
                  const QString& workstation = {});

struct Record {
    QString kind;
    QString detail;
    QString time;  // the time line as written
    QString separator;

    // The time of day of the time line ("14:02:11"); a line the program did not write, whole.
    QString timeOfDay() const;
    // The workstation the time line names; empty where it names none.
    QString workstation() const;
};

// The log read four fields at a time. A log whose field count is not a multiple of four ends
// inside a record: the records before the cut are kept and the cut is reported.
struct Grouped {
    QList<Record> records;
    bool cutInsideRecord = false;
};
Grouped groupRecords(const QStringList& fields);

// Where the last record that has its separator line ends. A record is written in one piece that
// ends with that line, so whatever follows it is a record still being written.
qsizetype endOfLastWholeRecord(const QByteArray& log);

// `records` as appended to a file whose last line lacks its line end (the older program leaves
// such cut records) when `lastLineCut`: on a line of their own.
QByteArray onLineOfTheirOwn(const QByteArray& records, bool lastLineCut);

}  // namespace transactionlog
