/*
 * Writes and reads the transaction log as a flat list of fields, in which each four fields make
 * one record: the kind, the detail, an "At" time line and a dashed separator line.
 */
#include "log/transactionlog.h"

#include "platform/textformat.h"
#include "stock/datafolder.h"

namespace transactionlog {

QByteArray record(const QString& kind, const QString& detail, const QString& timeOfDay) {
    return crlfLines({kind, detail, QStringLiteral("At ") + timeOfDay, QStringLiteral("-----------")});
}

Grouped groupRecords(const QStringList& fields) {
    Grouped grouped;
    qsizetype i = 0;
    // Only complete groups of four are taken. With 10 fields the loop makes 2 records and stops at
    // i = 8, and the 2 fields left over set cutInsideRecord instead of forming a partial record.
    for (; i + 4 <= fields.size(); i += 4)
        grouped.records.append({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
    grouped.cutInsideRecord = i != fields.size();
    return grouped;
}

FileResult<QStringList> readAllFields(DataFolder& folder) {
    FileResult<QByteArray> log = folder.readLog();
    if (!log.ok())
        return log.error();
    return readFields(decodeFileText(log.value()));
}

bool exists(const DataFolder& folder) {
    return folder.logExists();
}

FileResult<bool> isEmpty(DataFolder& folder) {
    FileResult<QStringList> fields = readAllFields(folder);
    if (!fields.ok())
        return fields.error();
    // The log counts as empty when it has no fields or when its last field is empty.
    return fields.value().isEmpty() || fields.value().constLast().isEmpty();
}

FileStatus empty(DataFolder& folder) {
    return folder.emptyLog();
}

}  // namespace transactionlog
