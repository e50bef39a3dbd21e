/*
 * Both add buttons run one routine that checks the panel, builds a stock line from its five boxes,
 * refuses commas and unstorable characters, and commits the line with its log record under the
 * stock code. On success the user is told, lineAdded is emitted and the panel is reset in a way
 * that depends on the button; a failure empties the list and goes to the shared failure handler.
 */
#include "gui/stock/addstock.h"

#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/record/stockrecord.h"
#include "core/settings/workstationname.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/textformat.h"
#include "gui/state/viewonlyrefusal.h"
#include "gui/state/workstationstate.h"
#include "gui/stock/stockfailure.h"
#include "gui/widgets/sortedlistbox.h"

#include "core/stock/rewrite.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

AddStock::AddStock(const Controls& controls, WorkstationState& state, Services services,
                   QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.addButton, &QPushButton::clicked, this, [this] { add(Then::ClearPanel); });
    connect(c.addSameButton, &QPushButton::clicked, this,
            [this] { add(Then::KeepAllButLocation); });
}

bool AddStock::entriesAccepted() {
    const Controls& c = controls_;
    // The mode is checked before any box, so a view-only workstation sees only that refusal.
    if (refusedInViewOnlyMode(state_, services_.dialogs))
        return false;
    const std::pair<QLineEdit*, QString> required[] = {
        {c.stockCodeBox, QStringLiteral("Invalid Stock Code")},
        {c.batchBox, QStringLiteral("Invalid Batch Number")},
        {c.descriptionBox, QStringLiteral("Invalid Description")},
        {c.quantityBox, QStringLiteral("Invalid Quantity")},
        {c.locationBox, QStringLiteral("Invalid Location")},
    };
    // Only emptiness is tested, in panel order; the first empty box is reported and focused and
    // the rest are not looked at.
    for (const auto& [box, message] : required) {
        if (box->text().isEmpty()) {
            services_.dialogs.inform(message, messagetitle::info());
            box->setFocus();
            return false;
        }
    }
    return true;
}

void AddStock::add(Then then) {
    if (!entriesAccepted())
        return;
    const Controls& c = controls_;
    const QString line =
        stockline::build(c.stockCodeBox->text(), c.batchBox->text(), c.descriptionBox->text(),
                         c.quantityBox->text(), c.locationBox->text());
    // A comma would split the line for every reader of the file.
    if (line.contains(u',')) {
        services_.dialogs.inform(QStringLiteral("Invalid Entry Please Remove Any Comma`s"));
        return;
    }
    // The files hold one byte a character: a character without one would be lost.
    if (const std::optional<QString> refusal = codepage::refusalOfUnstorable(line)) {
        services_.dialogs.inform(*refusal);
        return;
    }
    const QByteArray record =
        transactionlog::record(transactionlog::kAddition, line, services_.clock.timeOfDay(),
                               workstationname::current(services_.install));
    const FileResult<StockRecord::Outcome> added =
        state_.record().commitStockChange(c.stockCodeBox->text(), [&](const QByteArray& current) {
            return std::optional(StockRecord::StockChange{withLineAdded(current, line), record});
        });
    if (!added.ok()) {
        c.stockLineList->clearLines();
        endStockCommandOnFailure(services_.dialogs, *c.stockCodeBox, added.error());
        return;
    }
    services_.dialogs.inform(QStringLiteral("Stock File Updated"), messagetitle::info());
    Q_EMIT lineAdded(line);
    // Add Same keeps the code, batch, description and quantity and lists the new line, so the next
    // pallet needs only a location.
    if (then == Then::KeepAllButLocation) {
        // In the form it is read back from the file, so later commands find it there.
        c.stockLineList->addLine(readFields(line).value(0));
        c.locationBox->clear();
        c.locationBox->setFocus();
        return;
    }
    // Add to Stock empties every box and the list, ready for another product.
    c.stockCodeBox->clear();
    for (QLineEdit* box : {c.batchBox, c.descriptionBox, c.quantityBox, c.locationBox})
        box->clear();
    c.stockLineList->clearLines();
    c.stockCodeBox->setFocus();
}
