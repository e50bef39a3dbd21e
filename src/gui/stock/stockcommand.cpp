/*
 * Gives the commands that change a selected stock line their shared first and last steps.
 * selectedLine lets a command go on only in full mode and with a line selected.
 * rewriteSelectedLine applies a line rule to the stock file of the typed code and sorts the
 * outcome into committed, failed or refused. A command calls selectedLine first and passes the
 * line it returns on to rewriteSelectedLine.
 */
#include "gui/stock/stockcommand.h"

#include "core/ports/dialogs.h"
#include "gui/state/viewonlyrefusal.h"
#include "gui/stock/stockentry.h"
#include "gui/stock/stockfailure.h"
#include "gui/stock/stocklisting.h"
#include "gui/widgets/sortedlistbox.h"

#include <QLineEdit>

namespace stockcommand {

std::optional<QString> selectedLine(const StockEntry& entry, const WorkstationState& state,
                                    Dialogs& dialogs, const QString& noSelection) {
    if (refusedInViewOnlyMode(state, dialogs))
        return std::nullopt;
    const QString selected = entry.stockLineList->selectedLine();
    if (selected.isEmpty()) {
        dialogs.inform(noSelection, messagetitle::info());
        entry.quantityBox->setFocus();
        return std::nullopt;
    }
    return selected;
}

bool rewriteSelectedLine(const StockEntry& entry, StockRecord& record, Dialogs& dialogs,
                         const QString& selected, const LineRule& rule,
                         const QByteArray& logRecord) {
    const FileResult<StockRecord::Outcome> rewritten =
        rewriteStockFile(record, entry.stockCodeBox->text(), selected, rule, logRecord);
    if (!rewritten.ok()) {
        endStockCommandOnFailure(dialogs, *entry.stockCodeBox, rewritten.error());
        return false;
    }
    // A refusal is told as a change by another user and the code is listed again, so the user
    // picks from the lines as they now stand; the caller gets false, as for a failure.
    if (rewritten.value() == StockRecord::Outcome::Refused) {
        dialogs.inform(QStringLiteral("This Stock Line Has Been Changed By Another User, Please "
                                      "Check And Try Again"),
                       messagetitle::orbInfo());
        listStockLines(entry, record, dialogs);
        return false;
    }
    return true;
}

}  // namespace stockcommand
