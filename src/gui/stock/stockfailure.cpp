#include "gui/stock/stockfailure.h"

#include "gui/mainwindow/mainwindow.h"
#include "core/platform/dialogs.h"
#include "core/files/fileerror.h"
#include "ui_mainwindow.h"

namespace {

QString failureMessage(const FileError& error) {
    switch (error.kind) {
        case FileError::Kind::InUse:
            return QStringLiteral("Stock File Is Being Accessed By Another User, Please Try Again");
        case FileError::Kind::BadName:
            return QStringLiteral("File Name Error");
        case FileError::Kind::Other:
            break;
    }
    return error.message();
}

}  // namespace

void endStockCommandOnFailure(Dialogs& dialogs, MainWindow& window, const FileError& error,
                              const QString& lead) {
    dialogs.inform(lead + failureMessage(error), messagetitle::orbInfo());
    Ui::MainWindow& c = window.controls();
    c.stockCodeBox->clear();
    c.stockCodeBox->setFocus();
}
