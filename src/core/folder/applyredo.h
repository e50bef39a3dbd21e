#pragma once

#include "core/folder/redorecord.h"
#include "core/sys/fileerror.h"
#include "core/sys/positionedio.h"

#include <QByteArray>
#include <QString>

class DataFolder;

// Completing what a redo record commits, under the writer lock. Both are run by the writer that
// committed the record, right after, and by recovery for a writer that died; running one again
// changes nothing. A record that no longer fits the files (someone other than its writer changed
// them, or the record was copied back into place later, or made up) is not applied: the misfit
// says why, and the record stays for the caller to set aside.

// The log as it stands, and the file it stands in.
struct LogAsFound {
    QByteArray bytes;
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
};
// Under the writer lock, so the file looked at is the file read.
FileResult<LogAsFound> readLogAsFound(const QString& logPath);

// What a clearing of the log records of the log's content, to know it again.
QByteArray checksumOf(const QByteArray& bytes);

// Completes a committed stock change: its log record, then the stock file.
FileResult<filesystem::Misfit> applyRedo(const DataFolder& folder, const RedoRecord& redo);

// Completes a committed clearing of the log: the records into the history, then out of the log.
FileResult<filesystem::Misfit> applyLogClear(const DataFolder& folder, const LogClearRecord& redo);
