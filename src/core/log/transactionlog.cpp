#include "core/log/transactionlog.h"

#include "core/text/textformat.h"
#include "core/datafolder/datafolder.h"

namespace transactionlog {

QByteArray record(const QString& kind, const QString& detail, const QString& timeOfDay) {
    return crlfLines({kind, detail, kTimePrefix + timeOfDay, kSeparator});
}

Grouped groupRecords(const QStringList& fields) {
    Grouped grouped;
    qsizetype i = 0;
    for (; i + 4 <= fields.size(); i += 4)
        grouped.records.append({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
    grouped.cutInsideRecord = i != fields.size();
    return grouped;
}

bool Contents::isEmpty() const {
    return fields.isEmpty() || fields.constLast().isEmpty();
}

FileResult<Contents> read(DataFolder& folder) {
    FileResult<QByteArray> log = folder.readLog();
    if (!log.ok())
        return log.error();
    return contentsOf(log.value());
}

Contents contentsOf(const QByteArray& bytes) {
    return Contents{bytes, readFileFields(bytes)};
}

bool exists(const DataFolder& folder) {
    return folder.logExists();
}

FileStatus empty(DataFolder& folder, const Contents& shown, const QDate& day) {
    return folder.clearLogIntoHistory(shown.bytes, day);
}

QString failureMessage(const FileError& error) {
    return error.kind == FileError::Kind::InUse
               ? QStringLiteral(
                     "End Of Day File Is Being Accessed By Another User, Please Try Again")
               : error.message();
}

}  // namespace transactionlog
