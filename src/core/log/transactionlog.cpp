#include "core/log/transactionlog.h"

#include "core/text/textformat.h"
#include "core/folder/datafolder.h"

namespace transactionlog {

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
