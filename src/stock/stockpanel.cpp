/*
 * Ties the main window's stock entry controls to handlers. Typing a code looks up its file and
 * shows its lines, description and total; the buttons and the keep-batch box reset or refill the
 * entry boxes. Several handlers change the stock code box, and its textChanged signal runs lookup
 * again, so clearing it also resets the list and total.
 */
#include "stock/stockpanel.h"

#include "app/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "stock/datafolder.h"
#include "stock/stockfailure.h"
#include "stock/stockline.h"
#include "ui_mainwindow.h"

#include <cerrno>

StockPanel::StockPanel(MainWindow& window, Services services)
    : QObject(&window), window_(window), services_(std::move(services)) {
    Ui::MainWindow& c = window_.controls();
    connect(c.stockCodeBox, &QLineEdit::textChanged, this, &StockPanel::lookup);
    connect(c.stockLineList, &SortedListBox::lineChosen, this, &StockPanel::pickSearchResult);
    connect(c.keepBatchCheck, &QCheckBox::toggled, this, &StockPanel::keepBatch);
    connect(c.nextItemButtonUpper, &QPushButton::clicked, this, &StockPanel::nextItem);
    connect(c.nextItemButtonLower, &QPushButton::clicked, this, &StockPanel::nextItem);
    connect(c.clearDescriptionButton, &QPushButton::clicked, this, &StockPanel::clearDescription);
}

void StockPanel::showTotal(double total) {
    window_.controls().totalDisplay->setText(QStringLiteral("Total: ") + numberText(total));
}

// Runs on every change of the stock code box, so on every keystroke.
void StockPanel::lookup() {
    Ui::MainWindow& c = window_.controls();
    // With keep batch ticked, the batch box is refilled on every keystroke, before the code is
    // even looked up.
    const bool keepingBatch = c.keepBatchCheck->isChecked();
    if (keepingBatch)
        c.batchBox->setText(window_.keptBatch());
    showTotal(0);
    const QString code = c.stockCodeBox->text();
    const std::optional<QString> file =
        code.isEmpty() ? std::nullopt : window_.dataFolder().findStockFile(code);
    c.stockLineList->clearLines();
    if (!file) {
        c.descriptionBox->clear();
        return;
    }
    const FileResult<QStringList> lines = window_.dataFolder().readStockLines(*file);
    if (!lines.ok()) {
        // Removed by another workstation since it was found: as if it had not been there.
        if (lines.error().errorNumber == ENOENT) {
            c.descriptionBox->clear();
            return;
        }
        // The failure handler clears the stock code box, which runs this lookup again with an
        // empty code and so clears the list and description.
        endStockCommandOnFailure(services_.dialogs, window_, lines.error());
        return;
    }
    // An empty file leaves description, batch and focus as they were, with the total at 0 and the
    // list empty.
    if (lines.value().isEmpty())
        return;
    // Always 40 characters, so the box is full: another description needs "Clear Description".
    c.descriptionBox->setText(stockline::description(lines.value().first()));
    if (keepingBatch) {
        c.batchBox->setText(window_.keptBatch());
        c.quantityBox->setFocus();
    }
    double total = 0;
    for (const QString& line : lines.value())
        total += stockline::quantityValue(line);
    showTotal(total);
    c.stockLineList->setLines(lines.value());
}

void StockPanel::pickSearchResult() {
    Ui::MainWindow& c = window_.controls();
    const QString picked = c.stockLineList->selectedLine();
    // Acts only in search-pick mode, on a chosen line, while no code is typed. The first 10
    // characters are the code column, and setting them runs lookup.
    if (!window_.searchPickActive() || picked.isEmpty() || !c.stockCodeBox->text().isEmpty())
        return;
    c.stockCodeBox->setText(picked.left(10));
    c.quantityBox->setFocus();
}

void StockPanel::keepBatch(bool ticked) {
    Ui::MainWindow& c = window_.controls();
    const bool haveBatch = !c.batchBox->text().isEmpty();
    if (ticked && !haveBatch) {
        c.keepBatchCheck->setChecked(false);  // runs this again, which then changes nothing
        services_.dialogs.inform(QStringLiteral("You Have Not Entered A Batch Number To Use"),
                                 QStringLiteral("Info"));
        c.batchBox->setFocus();
        return;
    }
    if (ticked) {
        window_.setKeptBatch(c.batchBox->text());
        if (c.descriptionBox->text().isEmpty())
            c.descriptionBox->setFocus();
        else
            c.quantityBox->setFocus();
        return;
    }
    // Unticking empties the batch box and the kept batch only if the box holds text; otherwise
    // nothing changes.
    if (haveBatch) {
        c.batchBox->clear();
        window_.setKeptBatch(QString());
        c.batchBox->setFocus();
    }
}

void StockPanel::nextItem() {
    Ui::MainWindow& c = window_.controls();
    // Clearing the code runs lookup first, which already empties the list and description; the
    // kept batch is put back after the batch box is cleared.
    c.stockCodeBox->clear();
    c.batchBox->clear();
    if (c.keepBatchCheck->isChecked())
        c.batchBox->setText(window_.keptBatch());
    c.descriptionBox->clear();
    c.quantityBox->clear();
    c.locationBox->clear();
    c.stockLineList->clearLines();
    c.stockCodeBox->setFocus();
}

void StockPanel::clearDescription() {
    Ui::MainWindow& c = window_.controls();
    c.descriptionBox->clear();
    c.descriptionBox->setFocus();
}
