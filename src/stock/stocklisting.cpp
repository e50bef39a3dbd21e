/*
 * Fills the stock line list, description and total for the code in the stock code box. After a
 * change, it can reset the entry boxes before listing again. listStockLines tells callers whether
 * a file was found and whether it held lines, so they can tell an unknown code from an empty file.
 */
#include "stock/stocklisting.h"

#include "app/mainwindow.h"
#include "platform/numbers.h"
#include "stock/datafolder.h"
#include "stock/stockfailure.h"
#include "stock/stockline.h"
#include "ui_mainwindow.h"

#include <cerrno>

Listed listStockLines(MainWindow& window, Dialogs& dialogs, ListingMoment moment) {
    Ui::MainWindow& c = window.controls();
    const auto showTotal = [&c](double total) {
        c.totalDisplay->setText(QStringLiteral("Total: ") + numberText(total));
    };
    // Total and list are reset first, so every early return leaves them at zero and empty.
    showTotal(0);
    c.stockLineList->clearLines();
    const QString code = c.stockCodeBox->text();
    const std::optional<QString> file =
        code.isEmpty() ? std::nullopt : window.dataFolder().findStockFile(code);
    if (!file) {
        c.descriptionBox->clear();
        return Listed::NoFile;
    }
    const FileResult<QStringList> lines = window.dataFolder().readStockLines(*file);
    if (!lines.ok()) {
        // Removed by another workstation since it was found: as if it had not been there.
        if (lines.error().errorNumber != ENOENT)
            endStockCommandOnFailure(
                dialogs, window, lines.error(),
                moment == ListingMoment::AfterChange
                    ? QStringLiteral("The Change Has Been Made, But The Stock Lines Could Not Be "
                                     "Listed Again:\r\n")
                    : QString());
        c.descriptionBox->clear();
        return Listed::NoFile;
    }
    // An empty file returns before the description is touched, so the description keeps whatever
    // it held.
    if (lines.value().isEmpty())
        return Listed::NoLines;
    // Always 40 characters, so the box is full: another description needs "Clear Description".
    c.descriptionBox->setText(stockline::description(lines.value().first()));
    double total = 0;
    for (const QString& line : lines.value())
        total += stockline::quantityValue(line);
    showTotal(total);
    c.stockLineList->setLines(lines.value());
    return Listed::Lines;
}

void reloadStockLineList(MainWindow& window, Dialogs& dialogs, ResetMode mode, QWidget* focus) {
    Ui::MainWindow& c = window.controls();
    // Only Full clears the entry boxes, refilling the batch from the kept batch when that box is
    // ticked; focus may be null. Every mode then lists again as after a change, so a read failure
    // is reported with that lead-in.
    if (mode == ResetMode::Full) {
        c.batchBox->clear();
        if (c.keepBatchCheck->isChecked())
            c.batchBox->setText(window.keptBatch());
        for (QLineEdit* box : {c.descriptionBox, c.quantityBox, c.locationBox})
            box->clear();
        c.stockLineList->clearLines();
        if (focus)
            focus->setFocus();
    }
    listStockLines(window, dialogs, ListingMoment::AfterChange);
}
