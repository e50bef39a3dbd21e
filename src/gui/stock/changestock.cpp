/*
 * Five buttons change one selected stock line: amend, issue part, issue all, quarantine and
 * release. Each starts from stockcommand::selectedLine, checks the entries against that line, lets
 * stockchange or stockline work out the replacement, and hands it to
 * stockcommand::rewriteSelectedLine with a LineRule and a log record, which is empty for
 * quarantine and release. Only a successful rewrite reloads the stock line list: fully after an
 * amend or issue, the list alone after quarantine or release. Issues also emit issued with the
 * picking line.
 */
#include "gui/stock/changestock.h"

#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/settings/workstationname.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"
#include "gui/state/workstationstate.h"
#include "gui/stock/stockcommand.h"
#include "gui/stock/stocklisting.h"
#include "gui/widgets/sortedlistbox.h"

#include <QLineEdit>
#include <QPushButton>

ChangeStock::ChangeStock(const Controls& controls, WorkstationState& state, Services services,
                         QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.amendButton, &QPushButton::clicked, this, &ChangeStock::amend);
    connect(c.issueButton, &QPushButton::clicked, this, &ChangeStock::issuePart);
    connect(c.issueAllButton, &QPushButton::clicked, this, &ChangeStock::issueAll);
    connect(c.quarantineButton, &QPushButton::clicked, this, &ChangeStock::quarantine);
    connect(c.releaseButton, &QPushButton::clicked, this, &ChangeStock::release);
}

void ChangeStock::amend() {
    Dialogs& dialogs = services_.dialogs;
    const StockEntry& c = controls_.entry;
    const std::optional<QString> selected =
        stockcommand::selectedLine(controls_.entry, state_, dialogs,
                                   QStringLiteral("You Have Not Selected A Stock Line To Amend"));
    if (!selected)
        return;
    const QString quantity = c.quantityBox->text();
    const QString location = c.locationBox->text();
    // A comma would split the stock line for every reader of the file.
    if (location.contains(u',')) {
        dialogs.inform(QStringLiteral("Invalid Entry Please Remove Any Comma`s"));
        return;
    }
    // A character the one-byte files cannot hold is refused too, as for an added line.
    if (const std::optional<QString> refusal = codepage::refusalOfUnstorable(location)) {
        dialogs.inform(*refusal);
        return;
    }
    // No record kind stands for a negative amendment, and the log must stay four lines a record.
    if (numberValue(quantity) < 0)
        return refuseQuantity();
    // Only a blank location with a zero quantity asks first, and No returns to the quantity box
    // with nothing changed: quantity "0" with no location asks, while "0" with location "A1" goes
    // straight on.
    if (location.isEmpty() && numberValue(quantity) == 0 &&
        dialogs.message(QStringLiteral("Zero This Stock Line"), Dialogs::Buttons::YesNo,
                        messagetitle::info()) == Dialogs::Answer::No) {
        c.quantityBox->setFocus();
        return;
    }
    const stockchange::Amend amended = stockchange::amend(*selected, quantity, location);
    // A result that does not fit is refused as an invalid quantity before anything is written.
    if (!amended.fits)
        return refuseQuantity();
    // FirstMatch touches only the first line equal to the selection; when the amendment does not
    // keep the line, no replacement is given.
    const LineRule rule{LineRule::Scope::FirstMatch,
                        amended.keepsLine ? std::optional(amended.amendedLine) : std::nullopt};
    const QByteArray record =
        transactionlog::record(amended.kind, amended.amendedLine, services_.clock.timeOfDay(),
                               workstationname::current(services_.install));
    if (stockcommand::rewriteSelectedLine(c, state_.record(), dialogs, *selected, rule, record))
        reloadStockLineList(c, state_, dialogs, ResetMode::Full, c.stockCodeBox);
}

// Shared by amend and part issue: the message, then the quantity box for retyping.
void ChangeStock::refuseQuantity() {
    services_.dialogs.inform(QStringLiteral("Invalid Quantity"), messagetitle::info());
    controls_.entry.quantityBox->setFocus();
}

// The selected line, when it may be issued at all.
std::optional<QString> ChangeStock::issuableLine() {
    const std::optional<QString> selected =
        stockcommand::selectedLine(controls_.entry, state_, services_.dialogs,
                                   QStringLiteral("You Have Not Selected A Stock Line To Issue"));
    // Both issue commands refuse a quarantined line here, before any quantity is read.
    if (selected && stockline::isQuarantined(*selected)) {
        services_.dialogs.inform(
            QStringLiteral("Stock Item Is Quarantined And Not Available To Issue"),
            messagetitle::info());
        return std::nullopt;
    }
    return selected;
}

void ChangeStock::issuePart() {
    Dialogs& dialogs = services_.dialogs;
    const StockEntry& c = controls_.entry;
    const std::optional<QString> selected = issuableLine();
    if (!selected)
        return;
    const double quantity = numberValue(c.quantityBox->text());
    if (quantity == 0) {
        dialogs.inform(QStringLiteral("You Have Not Entered An Issue Quantity"),
                       messagetitle::info());
        c.quantityBox->setFocus();
        return;
    }
    // Issuing exactly what the line holds is allowed: with 10 on the line, 10 leaves 0 and goes
    // on, while 12 leaves -2 and is refused.
    if (stockline::quantityValue(*selected) - quantity < 0) {
        dialogs.inform(QStringLiteral("You Cannot Issue More Than Is Available"),
                       messagetitle::info());
        c.quantityBox->setFocus();
        return;
    }
    const stockchange::Issue issue = stockchange::issuePart(*selected, quantity);
    if (!issue.fits)
        return refuseQuantity();
    commitIssue(*selected, issue, transactionlog::kIssue);
}

void ChangeStock::issueAll() {
    // Issue All reads no quantity box: the whole line is issued, whatever the box holds.
    if (const std::optional<QString> selected = issuableLine())
        commitIssue(*selected, stockchange::issueAll(*selected), transactionlog::kIssueAll);
}

void ChangeStock::commitIssue(const QString& selected, const stockchange::Issue& issue,
                              const QString& kind) {
    const StockEntry& c = controls_.entry;
    // The log gets the issue's own detail rather than the new line.
    const QByteArray record =
        transactionlog::record(kind, issue.logDetail, services_.clock.timeOfDay(),
                               workstationname::current(services_.install));
    if (!stockcommand::rewriteSelectedLine(c, state_.record(), services_.dialogs, selected,
                                           {LineRule::Scope::FirstMatch, issue.newLine}, record))
        return;
    // issued is emitted only after the rewrite succeeded, before the list is reloaded.
    Q_EMIT issued(issue.pickingLine);
    reloadStockLineList(c, state_, services_.dialogs, ResetMode::Full, c.quantityBox);
}

QString ChangeStock::askReason() {
    // Asks again until the reason, in upper case, has no comma and nothing unstorable; an empty
    // answer has neither, so it is returned.
    for (;;) {
        const QString reason = codepage::toUpper(services_.dialogs.input(
            QStringLiteral("Enter Details"), QStringLiteral("Brief Reason For Quarantine")));
        if (reason.contains(u','))
            services_.dialogs.inform(QStringLiteral("Please Remove All Comma`s From Your Text"));
        else if (const std::optional<QString> refusal = codepage::refusalOfUnstorable(reason))
            services_.dialogs.inform(*refusal);
        else
            return reason;
    }
}

void ChangeStock::quarantine() {
    Dialogs& dialogs = services_.dialogs;
    const std::optional<QString> selected = stockcommand::selectedLine(
        controls_.entry, state_, dialogs,
        QStringLiteral("You Have Not Selected A Stock Line To Quarantine"));
    if (!selected)
        return;
    // An already quarantined line is refused before its length is looked at.
    if (stockline::isQuarantined(*selected)) {
        dialogs.inform(QStringLiteral("Stock Line Is Already Quarantined"), messagetitle::info());
        return;
    }
    if (!stockline::canBeQuarantined(*selected)) {
        dialogs.inform(QStringLiteral("This Stock Line Is Too Long To Be Quarantined, Please Amend "
                                      "Its Location First"),
                       messagetitle::info());
        return;
    }
    // The reason is asked for only once both checks pass; the marked line replaces every line
    // equal to the selection, with an empty log record.
    const QString marked = stockline::quarantined(*selected, askReason());
    if (stockcommand::rewriteSelectedLine(controls_.entry, state_.record(), dialogs, *selected,
                                          {LineRule::Scope::EveryMatch, marked}, {}))
        reloadStockLineList(controls_.entry, state_, dialogs, ResetMode::ListOnly);
}

void ChangeStock::release() {
    Dialogs& dialogs = services_.dialogs;
    const std::optional<QString> selected = stockcommand::selectedLine(
        controls_.entry, state_, dialogs,
        QStringLiteral("You Have Not Selected A Stock Line To Release From Quarantine"));
    if (!selected)
        return;
    // Release tests for the marker text with hasMarkerText, not isQuarantined as the other
    // commands do.
    if (!stockline::hasMarkerText(*selected)) {
        dialogs.inform(QStringLiteral("Stock Line Is Not Quarantined"), messagetitle::info());
        return;
    }
    // Every equal line is released with an empty log record, and only the list is reloaded.
    if (stockcommand::rewriteSelectedLine(
            controls_.entry, state_.record(), dialogs, *selected,
            {LineRule::Scope::EveryMatch, stockline::released(*selected)}, {}))
        reloadStockLineList(controls_.entry, state_, dialogs, ResetMode::ListOnly);
}
