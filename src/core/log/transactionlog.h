#pragma once

#include "core/record/logrecords.h"
#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class StockRecord;

// The day's transaction log "eod": four-line records (see logrecords.h), one after another, as
// appended by every workstation. Records are only appended (together with their stock change, see
// DataFolder) and the whole log is only ever emptied at once.
namespace transactionlog {

// The log as read under the writer lock: its bytes, and every field of it in order.
struct Contents {
    QByteArray bytes;
    QStringList fields;

    // Whether the log holds no field at all (or only an empty one).
    bool isEmpty() const;
};
FileResult<Contents> read(StockRecord& record);
Contents contentsOf(const QByteArray& bytes);

bool exists(StockRecord& record);

// Empties the log of what `shown` holds into the history of `day`; records appended since it
// was read stay in the log.
FileStatus empty(StockRecord& record, const Contents& shown, const QDate& day);

// What the user is told when the log could not be read or cleared: that another workstation
// holds it, or the file and the system's reason.
QString failureMessage(const FileError& error);

}  // namespace transactionlog
