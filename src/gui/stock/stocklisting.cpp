#include "gui/stock/stocklisting.h"

#include "gui/mainwindow/mainwindow.h"
#include "core/text/numbers.h"
#include "core/datafolder/datafolder.h"
#include "gui/stock/stockfailure.h"
#include "core/stock/stockline.h"
#include "ui_mainwindow.h"

#include <cerrno>

Listing listStockLines(MainWindow& window, Dialogs& dialogs, ListingMoment moment) {
    Ui::MainWindow& c = window.controls();
    const auto showTotal = [&c](double total) {
        c.totalDisplay->setText(QStringLiteral("Total: ") + numberText(total));
    };
    showTotal(0);
    c.stockLineList->clearLines();
    const QString code = c.stockCodeBox->text();
    const QStringList found =
        code.isEmpty() ? QStringList() : window.state().dataFolder().findStockFiles(code);
    // Where several files read as the code, the stock of each is listed.
    Listing listing{Listed::NoFile, {}};
    QStringList lines;
    for (const QString& file : found) {
        const FileResult<QStringList> read = window.state().dataFolder().readStockLines(file);
        if (read.ok()) {
            listing.files.append(file);
            lines += read.value();
            continue;
        }
        // Removed by another workstation since it was found: as if it had not been there.
        if (read.error().errorNumber == ENOENT)
            continue;
        endStockCommandOnFailure(
            dialogs, window, read.error(),
            moment == ListingMoment::AfterChange
                ? QStringLiteral("The Change Has Been Made, But The Stock Lines Could Not Be "
                                 "Listed Again:\r\n")
                : QString());
        c.descriptionBox->clear();
        return {Listed::NoFile, {}};
    }
    if (listing.files.isEmpty()) {
        c.descriptionBox->clear();
        return listing;
    }
    if (lines.isEmpty()) {
        listing.listed = Listed::NoLines;
        return listing;
    }
    // Always 40 characters, so the box is full: another description needs "Clear Description".
    c.descriptionBox->setText(stockline::description(lines.first()));
    double total = 0;
    for (const QString& line : lines)
        total += stockline::quantityValue(line);
    showTotal(total);
    c.stockLineList->setLines(lines);
    listing.listed = Listed::Lines;
    return listing;
}

void reloadStockLineList(MainWindow& window, Dialogs& dialogs, ResetMode mode, QWidget* focus) {
    Ui::MainWindow& c = window.controls();
    if (mode == ResetMode::Full) {
        c.batchBox->clear();
        if (c.keepBatchCheck->isChecked())
            c.batchBox->setText(window.state().keptBatch());
        for (QLineEdit* box : {c.descriptionBox, c.quantityBox, c.locationBox})
            box->clear();
        c.stockLineList->clearLines();
        if (focus)
            focus->setFocus();
    }
    listStockLines(window, dialogs, ListingMoment::AfterChange);
}
