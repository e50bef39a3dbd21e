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
