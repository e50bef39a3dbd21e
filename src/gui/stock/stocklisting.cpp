/*
 * Fills the stock entry panel from the files found for the code in the stock code box, and reloads
 * it after a change. listStockLines reads each found file in order. A read error other than a
 * missing file ends the command through endStockCommandOnFailure; otherwise it returns the files
 * read and whether they held lines. reloadStockLineList can reset the boxes and the focus first,
 * then lists with the after-change lead.
 */
#include "gui/stock/stocklisting.h"

#include "core/record/stockrecord.h"
#include "core/stock/stockline.h"
#include "core/text/numbers.h"
#include "gui/state/workstationstate.h"
#include "gui/stock/stockentry.h"
#include "gui/stock/stockfailure.h"
#include "gui/widgets/sortedlistbox.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cerrno>

Listing listStockLines(const StockEntry& c, StockRecord& record, Dialogs& dialogs,
                       ListingMoment moment) {
    const auto showTotal = [&c](double total) {
        c.totalDisplay->setText(QStringLiteral("Total: ") + numberText(total));
    };
    // The total and the list are cleared before any reading, so every early return leaves them
    // empty rather than showing an earlier code's lines.
    showTotal(0);
    c.stockLineList->clearLines();
    const QString code = c.stockCodeBox->text();
    // An empty code is not looked up: no files are found and the result is NoFile.
    const QStringList found = code.isEmpty() ? QStringList() : record.findStock(code);
    // Where several files read as the code, the stock of each is listed.
    Listing listing{Listed::NoFile, {}};
    QStringList lines;
    for (const QString& file : found) {
        const FileResult<QStringList> read = record.readStockLines(file);
        if (read.ok()) {
            listing.files.append(file);
            lines += read.value();
            continue;
        }
        // Removed by another workstation since it was found: as if it had not been there.
        if (read.error().errorNumber == ENOENT)
            continue;
        endStockCommandOnFailure(
            dialogs, *c.stockCodeBox, read.error(),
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
    // Files that were read but hold no lines leave the description box as it is, unlike the
    // no-file case, and are returned with NoLines.
    if (lines.isEmpty()) {
        listing.listed = Listed::NoLines;
        return listing;
    }
    // Always 40 characters, so the box is full: another description needs "Clear Description".
    c.descriptionBox->setText(stockline::description(lines.first()));
    // For example, lines with quantities 12 and 3.5 show "Total: " followed by numberText(15.5).
    double total = 0;
    for (const QString& line : lines)
        total += stockline::quantityValue(line);
    showTotal(total);
    c.stockLineList->setLines(lines);
    listing.listed = Listed::Lines;
    return listing;
}

void reloadStockLineList(const StockEntry& c, WorkstationState& state, Dialogs& dialogs,
                         ResetMode mode, QWidget* focus) {
    if (mode == ResetMode::Full) {
        c.batchBox->clear();
        if (c.keepBatchCheck->isChecked())
            c.batchBox->setText(state.keptBatch());
        for (QLineEdit* box : {c.descriptionBox, c.quantityBox, c.locationBox})
            box->clear();
        c.stockLineList->clearLines();
        if (focus)
            focus->setFocus();
    }
    listStockLines(c, state.record(), dialogs, ListingMoment::AfterChange);
}
