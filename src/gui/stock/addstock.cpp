#include "gui/stock/addstock.h"

#include "gui/mainwindow/mainwindow.h"
#include "gui/mainwindow/viewonlyrefusal.h"
#include "core/log/transactionlog.h"
#include "core/platform/clock.h"
#include "core/text/codepage.h"
#include "core/platform/dialogs.h"
#include "core/text/textformat.h"
#include "core/datafolder/datafolder.h"
#include "gui/stock/stockfailure.h"
#include "core/stock/stockline.h"
#include "ui_mainwindow.h"

#include <utility>

namespace {

// The file's content with the new line after it. A file whose last line lacks its line end
// (edited by hand) gets one first, so the new line never joins it.
QByteArray withLineAdded(const QByteArray& current, const QString& line) {
    QByteArray content = current;
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += "\r\n";
    return content + crlfLines({line});
}

}  // namespace

AddStock::AddStock(MainWindow& window, Services services)
    : QObject(&window), window_(window), services_(std::move(services)) {
    Ui::MainWindow& c = window_.controls();
    connect(c.addButton, &QPushButton::clicked, this, [this] { add(Then::ClearPanel); });
    connect(c.addSameButton, &QPushButton::clicked, this,
            [this] { add(Then::KeepAllButLocation); });
}

bool AddStock::entriesAccepted() {
    Ui::MainWindow& c = window_.controls();
    if (refusedInViewOnlyMode(window_.state(), services_.dialogs))
        return false;
    const std::pair<QLineEdit*, QString> required[] = {
        {c.stockCodeBox, QStringLiteral("Invalid Stock Code")},
        {c.batchBox, QStringLiteral("Invalid Batch Number")},
        {c.descriptionBox, QStringLiteral("Invalid Description")},
        {c.quantityBox, QStringLiteral("Invalid Quantity")},
        {c.locationBox, QStringLiteral("Invalid Location")},
    };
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
    Ui::MainWindow& c = window_.controls();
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
        transactionlog::record(transactionlog::kAddition, line, services_.clock.timeOfDay());
    const FileResult<DataFolder::Outcome> added = window_.state().dataFolder().commitStockChange(
        c.stockCodeBox->text(), [&](const QByteArray& current) {
            return std::optional(DataFolder::StockChange{withLineAdded(current, line), record});
        });
    if (!added.ok()) {
        c.stockLineList->clearLines();
        endStockCommandOnFailure(services_.dialogs, window_, added.error());
        return;
    }
    services_.dialogs.inform(QStringLiteral("Stock File Updated"), messagetitle::info());
    if (then == Then::KeepAllButLocation) {
        // In the form it is read back from the file, so later commands find it there.
        c.stockLineList->addLine(readFields(line).value(0));
        c.locationBox->clear();
        c.locationBox->setFocus();
        return;
    }
    c.stockCodeBox->clear();
    for (QLineEdit* box : {c.batchBox, c.descriptionBox, c.quantityBox, c.locationBox})
        box->clear();
    c.stockLineList->clearLines();
    c.stockCodeBox->setFocus();
}
