#include "gui/stock/stockcommand.h"

#include "gui/mainwindow/mainwindow.h"
#include "gui/mainwindow/viewonlyrefusal.h"
#include "core/platform/dialogs.h"
#include "gui/stock/stockfailure.h"
#include "gui/stock/stocklisting.h"
#include "ui_mainwindow.h"

namespace stockcommand {

std::optional<QString> selectedLine(MainWindow& window, Dialogs& dialogs,
                                    const QString& noSelection) {
    if (refusedInViewOnlyMode(window.state(), dialogs))
        return std::nullopt;
    const QString selected = window.controls().stockLineList->selectedLine();
    if (selected.isEmpty()) {
        dialogs.inform(noSelection, messagetitle::info());
        window.controls().quantityBox->setFocus();
        return std::nullopt;
    }
    return selected;
}

bool rewriteSelectedLine(MainWindow& window, Dialogs& dialogs, const QString& selected,
                         const LineRule& rule, const QByteArray& logRecord) {
    const FileResult<DataFolder::Outcome> rewritten = rewriteStockFile(
        window.state().dataFolder(), window.controls().stockCodeBox->text(), selected, rule, logRecord);
    if (!rewritten.ok()) {
        endStockCommandOnFailure(dialogs, window, rewritten.error());
        return false;
    }
    if (rewritten.value() == DataFolder::Outcome::Refused) {
        dialogs.inform(QStringLiteral("This Stock Line Has Been Changed By Another User, Please "
                                      "Check And Try Again"),
                       messagetitle::orbInfo());
        listStockLines(window, dialogs);
        return false;
    }
    return true;
}

}  // namespace stockcommand
