/*
 * Reads the log through StockRecord as its raw bytes together with their parsed fields, so that
 * emptying can later be handed exactly the bytes that were shown. An error reading the log is
 * passed on as it came.
 */
#include "core/log/transactionlog.h"

#include "core/record/stockrecord.h"
#include "core/text/textformat.h"

namespace transactionlog {

bool Contents::isEmpty() const {
    // Only the last field is checked, so any list of fields that ends in an empty one counts as
    // empty.
    return fields.isEmpty() || fields.constLast().isEmpty();
}

FileResult<Contents> read(StockRecord& record) {
    FileResult<QByteArray> log = record.readLog();
    if (!log.ok())
        return log.error();
    return contentsOf(log.value());
}

Contents contentsOf(const QByteArray& bytes) {
    return Contents{bytes, readFileFields(bytes)};
}

bool exists(StockRecord& record) {
    return record.logExists();
}

FileStatus empty(StockRecord& record, const Contents& shown, const QDate& day) {
    return record.clearLogIntoHistory(shown.bytes, day);
}

QString failureMessage(const FileError& error) {
    return error.kind == FileError::Kind::InUse
               ? QStringLiteral(
                     "End Of Day File Is Being Accessed By Another User, Please Try Again")
               : error.message();
}

}  // namespace transactionlog
