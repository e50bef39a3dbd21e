/*
 * Ends a stock command that failed on a file: a dialog tells the user why, chosen by the error's
 * kind, then the stock code box is emptied and given focus for a new code.
 */
#include "stock/stockfailure.h"

#include "app/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "ui_mainwindow.h"

void endStockCommandOnFailure(Dialogs& dialogs, MainWindow& window, const FileError& error) {
    const QString title = QStringLiteral("ORB Info");
    switch (error.kind) {
        case FileError::Kind::InUse:
            dialogs.inform(
                QStringLiteral("Stock File Is Being Accessed By Another User, Please Try Again"), title);
            break;
        case FileError::Kind::BadName:
            dialogs.inform(QStringLiteral("File Name Error"), title);
            break;
        case FileError::Kind::Other:
            dialogs.inform(error.message(), title);
            break;
    }
    Ui::MainWindow& c = window.controls();
    c.stockCodeBox->clear();
    c.stockCodeBox->setFocus();
}
