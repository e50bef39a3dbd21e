/*
 * Ends a stock command whose file work failed: failureMessage picks the text for the error's kind,
 * and endStockCommandOnFailure shows it after the lead, then empties the stock code box and
 * focuses it.
 */
#include "gui/stock/stockfailure.h"

#include "core/ports/dialogs.h"
#include "core/sys/fileerror.h"

#include <QLineEdit>

namespace {

QString failureMessage(const FileError& error) {
    switch (error.kind) {
        case FileError::Kind::InUse:
            return QStringLiteral("Stock File Is Being Accessed By Another User, Please Try Again");
        case FileError::Kind::BadName:
            return QStringLiteral("File Name Error");
        // These kinds have no fixed text, so the error's own message is shown.
        case FileError::Kind::ViewOnly:
        case FileError::Kind::Other:
            break;
    }
    return error.message();
}

}  // namespace

void endStockCommandOnFailure(Dialogs& dialogs, QLineEdit& stockCode, const FileError& error,
                              const QString& lead) {
    dialogs.inform(lead + failureMessage(error), messagetitle::orbInfo());
    stockCode.clear();
    stockCode.setFocus();
}
