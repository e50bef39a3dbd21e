/*
 * Creates every command object of the main window once. Each gets its controls, the shared state
 * and the services, and is parented by the window. ChangeStock's issued signal feeds the picking
 * list. The log viewer and the stock sheet options dialog are opened through ModelessLauncher
 * objects connected to their buttons.
 */
#include "gui/mainwindow/commandwiring.h"

#include "gui/mainwindow/mainwindow.h"
#include "gui/mainwindow/workstationcommands.h"
#include "gui/backup/backupandexit.h"
#include "gui/log/endofdayreport.h"
#include "gui/log/eodviewer.h"
#include "gui/log/pickinglist.h"
#include "gui/widgets/modelesslauncher.h"
#include "gui/reports/generalcommands.h"
#include "gui/reports/stockreports.h"
#include "gui/reports/stocksheetoptionsdialog.h"
#include "ui_mainwindow.h"
#include "gui/stock/addstock.h"
#include "gui/stock/changestock.h"
#include "gui/stock/stockpanel.h"

namespace {

// The stock entry controls shared by StockPanel and ChangeStock. Designated initialisers must
// follow the field order of StockEntry.
StockEntry stockEntry(Ui::MainWindow& c) {
    return {.stockCodeBox = c.stockCodeBox,
            .batchBox = c.batchBox,
            .keepBatchCheck = c.keepBatchCheck,
            .descriptionBox = c.descriptionBox,
            .quantityBox = c.quantityBox,
            .locationBox = c.locationBox,
            .stockLineList = c.stockLineList,
            .totalDisplay = c.totalDisplay};
}

}  // namespace

void wireCommands(MainWindow& window, const Services& services) {
    Ui::MainWindow& c = window.controls();
    // The one WorkstationState that is handed to every command needing it.
    WorkstationState& state = window.state();
    // Parented by the window, so they live exactly as long as it does.
    new WorkstationCommands(window, services);
    // StockPanel also gets the window itself, which AddStock does not.
    new StockPanel({.entry = stockEntry(c),
                    .nextItemButtonUpper = c.nextItemButtonUpper,
                    .nextItemButtonLower = c.nextItemButtonLower,
                    .clearDescriptionButton = c.clearDescriptionButton,
                    .window = &window},
                   state, services, &window);
    new AddStock({.addButton = c.addButton,
                  .addSameButton = c.addSameButton,
                  .stockCodeBox = c.stockCodeBox,
                  .batchBox = c.batchBox,
                  .descriptionBox = c.descriptionBox,
                  .quantityBox = c.quantityBox,
                  .locationBox = c.locationBox,
                  .stockLineList = c.stockLineList},
                 state, services, &window);
    // Kept in a variable only so that its issued signal can be connected just below.
    auto* changes = new ChangeStock({.entry = stockEntry(c),
                                     .amendButton = c.amendButton,
                                     .issueButton = c.issueButton,
                                     .issueAllButton = c.issueAllButton,
                                     .quarantineButton = c.quarantineButton,
                                     .releaseButton = c.releaseButton},
                                    state, services, &window);
    // What is issued is to be picked.
    QObject::connect(changes, &ChangeStock::issued, c.pickingList, &SortedListBox::addLine);
    new PickingList(window, services);
    new EndOfDayReport(window, services);
    // The factory captures the window by reference, which holds because the launcher is the
    // window's child. It captures services by value, so that copy lives on in the lambda after
    // wireCommands returns.
    auto* viewer = new ModelessLauncher(&window, [&window, services] { return new EodViewer(window, services); });
    QObject::connect(window.controls().viewLogButton, &QPushButton::clicked, viewer, &ModelessLauncher::open);
    // The same pattern, for the stock sheet options dialog.
    auto* sheets = new ModelessLauncher(
        &window, [&window, services] { return new StockSheetOptionsDialog(window, services); });
    QObject::connect(window.controls().printStockSheetOptionsButton, &QPushButton::clicked, sheets,
                     &ModelessLauncher::open);
    new StockReports(window, services);
    new GeneralCommands(window, services);
    new BackupAndExit(window, services);
}
