#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a committed stock change is to leave behind: the stock file's new content (or its
// removal) and the log record at the log offset it was committed for. Written whole into the
// data folder's ".intent" before anything else changes, so a change can always be completed.
struct RedoRecord {
    QString stockFileName;
    bool removeStockFile = false;
    QByteArray stockContent;
    qint64 logOffset = 0;
    QByteArray logRecord;

    QByteArray serialize() const;
    // Nothing for a record that is not whole.
    static std::optional<RedoRecord> parse(const QByteArray& bytes);
};

// What a committed clearing of the log is to leave behind: the records it cleared appended to the
// history file of the day at the offset it was committed for, and the log holding only what was
// appended after the records were read. Like a stock change's record, it is written whole into
// ".intent" before anything changes, so every record ends up in the log or in the history,
// exactly once, whenever the writer dies.
//
// It also says what it found, so that it is applied only where the log and the history still
// stand so, or as applying it partly left them: a record copied back into place later, or made up,
// would otherwise throw away the records added since or cut a history file.
struct LogClearRecord {
    QString historyFileName;   // "yyyy-MM-dd.eod" inside the history folder
    qint64 historyOffset = 0;  // the history file's size before the records were appended
    // The log as it was found: the file (st_dev, st_ino), its size and the SHA-256 of its content.
    quint64 logDevice = 0;
    quint64 logInode = 0;
    qint64 logSize = 0;
    QByteArray logChecksum;
    QByteArray cleared;
    QByteArray logRest;

    QByteArray serialize() const;
    // Nothing for a record that is not whole.
    static std::optional<LogClearRecord> parse(const QByteArray& bytes);
    // Whether the bytes are a clearing of the log in its first form, which says nothing of what it
    // found and so can never be applied safely.
    static bool isUnchecked(const QByteArray& bytes);
};
