#pragma once

#include "core/files/fileerror.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DataFolder;

// The day's transaction log "eod": four-line records, one after another, as appended by every
// workstation. Records are only appended (together with their stock change, see DataFolder) and
// the whole log is only ever emptied at once.
namespace transactionlog {

inline const QString kAddition = QStringLiteral("Addition To Stock");
inline const QString kAmend = QStringLiteral("Amend Stock Item");
inline const QString kAmendedToZero = QStringLiteral("Stock Item Amended To Zero");
inline const QString kIssue = QStringLiteral("Issue From Stock");
inline const QString kIssueAll = QStringLiteral("Issue All Stock");

// The four lines of a record: the kind, the detail line, "At " and the time, eleven hyphens.
inline const QString kTimePrefix = QStringLiteral("At ");
inline const QString kSeparator = QStringLiteral("-----------");
QByteArray record(const QString& kind, const QString& detail, const QString& timeOfDay);

struct Record {
    QString kind;
    QString detail;
    QString time;
    QString separator;
};

// The log read four fields at a time. A log whose field count is not a multiple of four ends
// inside a record: the records before the cut are kept and the cut is reported.
struct Grouped {
    QList<Record> records;
    bool cutInsideRecord = false;
};
Grouped groupRecords(const QStringList& fields);

// The log as read under the writer lock: its bytes, and every field of it in order.
struct Contents {
    QByteArray bytes;
    QStringList fields;

    // Whether the log holds no field at all (or only an empty one).
    bool isEmpty() const;
};
FileResult<Contents> read(DataFolder& folder);
Contents contentsOf(const QByteArray& bytes);

bool exists(const DataFolder& folder);

// Empties the log of what `shown` holds into the history of `day`; records appended since it
// was read stay in the log.
FileStatus empty(DataFolder& folder, const Contents& shown, const QDate& day);

// What the user is told when the log could not be read or cleared: that another workstation
// holds it, or the file and the system's reason.
QString failureMessage(const FileError& error);

}  // namespace transactionlog
