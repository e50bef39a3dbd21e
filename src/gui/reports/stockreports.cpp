/*
 * Implements the main window's stock list commands over the workstation's stock record. It prints
 * or saves the lines in the picking list as a count sheet, reads every line of the record to print
 * or save them, and searches every line for a text. Commands that read the whole record check
 * view-only mode first and report listing failures through the shared report. Printing goes
 * through sendToPrinter with the services' printer, dialogs and clock.
 */
#include "gui/reports/stockreports.h"

#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "core/printouts/stockprintouts.h"
#include "core/record/stockrecord.h"
#include "core/reports/allstock.h"
#include "core/reports/listingfailure.h"
#include "core/sheets/stocktables.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"
#include "gui/sheets/savelist.h"
#include "gui/state/viewonlyrefusal.h"
#include "gui/state/workstationstate.h"
#include "gui/widgets/sortedlistbox.h"
#include "gui/widgets/waitbox.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Does nothing on an empty list; otherwise it moves the selection to the last row.
void selectLast(SortedListBox& list) {
    if (list.count() > 0)
        list.setCurrentIndex(list.model()->index(list.count() - 1, 0));
}

}  // namespace

StockReports::StockReports(const Controls& controls, WorkstationState& state, Services services,
                           QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.printStockListButton, &QPushButton::clicked, this, &StockReports::printStockList);
    connect(c.printCompleteStockListButton, &QPushButton::clicked, this,
            &StockReports::printCompleteStockList);
    connect(c.searchButton, &QPushButton::clicked, this, &StockReports::search);
}

void StockReports::printStockList() {
    // Each command sets the search-pick flag first, and only search sets it to true.
    state_.setSearchPickActive(false);
    const Controls& c = controls_;
    QStringList rows;
    for (const QString& line : c.stockLineList->lines())
        rows.append(stockprintouts::countSheetRow(line));
    // Lines are turned into count-sheet rows before sorting, so the order is that of the printed
    // rows.
    sortInListOrder(rows);
    // The last line is selected only when sendToPrinter reports success.
    if (sendToPrinter(
            services_.printer, services_.dialogs,
            stockprintouts::goodsStockList(rows, c.totalDisplay->text(), services_.clock)))
        selectLast(*c.stockLineList);
}

void StockReports::printCompleteStockList() {
    Dialogs& dialogs = services_.dialogs;
    const Controls& c = controls_;
    state_.setSearchPickActive(false);
    if (refusedInViewOnlyMode(state_, dialogs))
        return;
    // Answering No leaves the list untouched and only returns the focus.
    if (dialogs.message(QStringLiteral("This Will clear the current Screen, Continue ?"),
                        Dialogs::Buttons::YesNo, messagetitle::info()) == Dialogs::Answer::No) {
        c.stockCodeBox->setFocus();
        return;
    }
    // The picking list is no sorting buffer here: its lines are the pickers' work.
    c.stockLineList->clearLines();
    // On failure the list stays cleared and the stock code box is emptied.
    FileResult<CodePageLines> lines = allstock::collectLines(state_.record());
    if (!lines.ok()) {
        reportListingFailure(dialogs, lines.error());
        c.stockCodeBox->clear();
        c.stockCodeBox->setFocus();
        return;
    }
    // The list box and the printout share this one read-only set of lines.
    const auto sorted = std::make_shared<const CodePageLines>(std::move(lines).value());
    c.stockLineList->showListing(sorted);
    // When printerIsReady returns false nothing is printed; either way the list is cleared
    // afterwards, so the full listing shows only while printing.
    if (printerIsReady(dialogs) &&
        sendToPrinter(services_.printer, dialogs,
                      stockprintouts::fullStockList(sorted, services_.clock)))
        dialogs.inform(QStringLiteral("Printing Complete"), messagetitle::info());
    c.stockLineList->clearLines();
    c.stockCodeBox->setFocus();
}

void StockReports::search() {
    Dialogs& dialogs = services_.dialogs;
    const Controls& c = controls_;
    state_.setSearchPickActive(true);
    if (refusedInViewOnlyMode(
            state_, dialogs,
            QStringLiteral("This Option Is Reserved For Full Access Workstations Only")))
        return;
    for (QLineEdit* box :
         {c.stockCodeBox, c.batchBox, c.descriptionBox, c.quantityBox, c.locationBox})
        box->clear();
    c.stockLineList->clearLines();
    const QString answer =
        dialogs.input(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."));
    if (answer.isEmpty()) {
        c.stockCodeBox->setFocus();
        return;
    }
    // The typed text is upper-cased by codepage before matching, and a line matches only where it
    // holds that exact upper-case text.
    const QString text = codepage::toUpper(answer);
    FileResult<QStringList> found = QStringList();
    {
        // The wait box lives only for this block, so it is gone before the window is raised and
        // the results are shown.
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        found = allstock::collect(
            state_.record(),
            [&text](const QString& line) {
                return line.contains(text) ? std::optional(line) : std::nullopt;
            },
            codepage::encode(text));
    }
    c.window->raise();
    if (!found.ok()) {
        reportListingFailure(dialogs, found.error());
        c.descriptionBox->clear();
        c.stockCodeBox->clear();
        c.stockCodeBox->setFocus();
        return;
    }
    // The empty result still goes to setLines after the message, leaving the list empty.
    if (found.value().isEmpty())
        dialogs.inform(QStringLiteral("No Matching Entries Were Found"), messagetitle::info());
    c.stockLineList->setLines(std::move(found).value());
}

void StockReports::saveStockList() {
    // Saves what the picking list holds now as a count sheet, with no view-only check.
    saveList(stocktables::countSheet(controls_.stockLineList->lines()), state_.dataFolderPath(),
             services_.dialogs, services_.clock);
}

// Read the whole folder as printing it does, so for full-access workstations as printing is.
void StockReports::saveCompleteStockList() {
    if (refusedInViewOnlyMode(state_, services_.dialogs))
        return;
    FileResult<QStringList> lines = QStringList();
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        // The predicate keeps every line, so the whole record is saved.
        lines = allstock::collect(state_.record(),
                                  [](const QString& line) { return std::optional(line); });
    }
    controls_.window->raise();
    if (!lines.ok()) {
        reportListingFailure(services_.dialogs, lines.error());
        return;
    }
    saveList(stocktables::fullStockList(std::move(lines).value()), state_.dataFolderPath(),
             services_.dialogs, services_.clock);
}
