/*
 * Puts the view-only check in front of the store's own change and clear, so every store refuses
 * them alike before anything is read or touched; setViewOnly tells the store only when the mode
 * really changes.
 */
#include "core/record/stockrecord.h"

#include "core/text/textformat.h"

FileResult<QStringList> StockRecord::readStockLines(const QString& name) {
    const FileResult<QByteArray> bytes = readStock(name);
    // A failed read is passed on as it is, before any fields are split.
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
}

namespace {

FileError viewOnlyRefusal(const StockRecord& record) {
    return FileError{FileError::Kind::ViewOnly, record.where(), QStringLiteral("change"),
                     QStringLiteral("This Workstation Is In View Only Mode"), 0};
}

}  // namespace

FileResult<StockRecord::Outcome> StockRecord::commitStockChange(const QString& code,
                                                                const ChangeBuilder& build) {
    if (viewOnly_)
        return viewOnlyRefusal(*this);
    return commitChange(code, build);
}

FileStatus StockRecord::clearLogIntoHistory(const QByteArray& alreadyRead, const QDate& day) {
    if (viewOnly_)
        return viewOnlyRefusal(*this);
    return clearLog(alreadyRead, day);
}

void StockRecord::setViewOnly(bool viewOnly) {
    // Setting the same mode again returns early, so viewOnlyChanged runs once per real change.
    if (viewOnly_ == viewOnly)
        return;
    viewOnly_ = viewOnly;
    viewOnlyChanged();
}
