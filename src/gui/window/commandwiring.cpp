/*
 * Builds every command object of the main window, each parented to the window, and hands each one
 * just the controls it needs. It then joins the commands whose results feed another feature,
 * through signals and through the stock line list's context menu. Side windows are built by
 * ModelessLauncher factories that copy services and refer to the window and its state. The menu's
 * order follows the calls: label entries first, then the saved-list entries, then Stock Take, with
 * a separator before each later group.
 */
#include "gui/window/commandwiring.h"

#include "gui/backup/backupandexit.h"
#include "gui/labels/locationlabelswindow.h"
#include "gui/labels/palletlabels.h"
#include "gui/log/endofdayreport.h"
#include "gui/log/eodviewer.h"
#include "gui/log/pickinglist.h"
#include "gui/reports/generalcommands.h"
#include "gui/reports/stockreports.h"
#include "gui/reports/stocksheetoptionsdialog.h"
#include "gui/stock/addstock.h"
#include "gui/stock/changestock.h"
#include "gui/stock/scannerentry.h"
#include "gui/stock/stockpanel.h"
#include "gui/stocktake/stocktakewindow.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/modelesslauncher.h"
#include "gui/window/mainwindow.h"
#include "gui/window/workstationcommands.h"
#include "ui_mainwindow.h"

#include <QMenu>

// Every command is handed the controls it works on and nothing more; where one feature's
// command changes what another shows, the connection is made here.
// The commands are parented by the window, so they live exactly as long as it does.

namespace {

// Gathers the stock controls shared by StockPanel, ScannerEntry and ChangeStock into one
// StockEntry; each caller gets its own copy of the same pointers.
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

// A window that stands beside the main window, opened by a button of the main window.
void launchBeside(MainWindow& window, QPushButton* button, std::function<QWidget*()> make) {
    // Parented by the window, the launcher goes when the window goes, and its destructor deletes
    // any side window it made. Each click on the button opens the window or brings it forward.
    auto* launcher = new ModelessLauncher(&window, std::move(make));
    QObject::connect(button, &QPushButton::clicked, launcher, &ModelessLauncher::open);
}

// Labels print from the stock line list's context menu, and after each addition when asked to;
// the location labels window opens from the same menu, as the main window has no room left.
void wireLabels(MainWindow& window, const Services& services, AddStock& adding, QMenu& menu) {
    Ui::MainWindow& c = window.controls();
    WorkstationState& state = window.state();
    // PalletLabels gets only the stock line list and the print-on-add check box.
    auto* pallets = new PalletLabels(
        {.stockLineList = c.stockLineList, .printLabelOnAddCheck = c.printLabelOnAddCheck},
        services, &window);
    QObject::connect(&adding, &AddStock::lineAdded, pallets, &PalletLabels::printAdded);
    // services is captured by value, so the factory does not depend on the caller's Services
    // object staying alive. The factory runs only when no window from it exists.
    auto* locations = new ModelessLauncher(&window, [&window, &state, services] {
        return new LocationLabelsWindow(state.record(), window, services);
    });
    // These two entries head the stock line list's menu, because wireLabels runs before any other
    // entry is added.
    menu.addAction(QStringLiteral("Print Pallet Label"), pallets, &PalletLabels::printSelected);
    menu.addAction(QStringLiteral("Location Labels..."), locations, &ModelessLauncher::open);
}

}  // namespace

void wireCommands(MainWindow& window, const Services& services) {
    Ui::MainWindow& c = window.controls();
    WorkstationState& state = window.state();

    // Not kept in a variable: the window owns it, and no later wiring connects to it.
    new WorkstationCommands({.modeStatusButton = c.modeStatusButton,
                             .lockButton = c.lockButton,
                             .stockCodeBox = c.stockCodeBox},
                            state, services, &window);

    // Kept, because an end-of-day failure below is connected to its startOver.
    auto* panel = new StockPanel({.entry = stockEntry(c),
                                  .nextItemButtonUpper = c.nextItemButtonUpper,
                                  .nextItemButtonLower = c.nextItemButtonLower,
                                  .clearDescriptionButton = c.clearDescriptionButton,
                                  .window = &window},
                                 state, services, &window);
    new ScannerEntry(stockEntry(c), &window);
    auto* adding = new AddStock({.addButton = c.addButton,
                                 .addSameButton = c.addSameButton,
                                 .stockCodeBox = c.stockCodeBox,
                                 .batchBox = c.batchBox,
                                 .descriptionBox = c.descriptionBox,
                                 .quantityBox = c.quantityBox,
                                 .locationBox = c.locationBox,
                                 .stockLineList = c.stockLineList},
                                state, services, &window);
    // The stock line list's context menu: labels, and the lists saved as spreadsheets.
    QMenu* lineMenu = addContextMenu(*c.stockLineList);
    // Needs the AddStock object for the lineAdded connection, so it must come after AddStock is
    // built.
    wireLabels(window, services, *adding, *lineMenu);
    auto* changes = new ChangeStock({.entry = stockEntry(c),
                                     .amendButton = c.amendButton,
                                     .issueButton = c.issueButton,
                                     .issueAllButton = c.issueAllButton,
                                     .quarantineButton = c.quarantineButton,
                                     .releaseButton = c.releaseButton},
                                    state, services, &window);
    // What is issued is to be picked.
    QObject::connect(changes, &ChangeStock::issued, c.pickingList, &SortedListBox::addLine);

    auto* picking = new PickingList({.addTextLineButton = c.addTextLineButton,
                                     .clearListButton = c.clearListButton,
                                     .printPickListButton = c.printPickListButton,
                                     .pickingList = c.pickingList,
                                     .stockCodeBox = c.stockCodeBox},
                                    state, services, &window);
    // addContextMenu returns the new menu, so the picking list's one entry is added to it
    // directly.
    addContextMenu(*c.pickingList)
        ->addAction(QStringLiteral("Save Picking List As..."), picking, &PickingList::save);

    auto* endOfDay = new EndOfDayReport({.printEndOfDayReportButton = c.printEndOfDayReportButton},
                                        state, services, &window);
    // After a failure the user starts again from an empty stock code box; the picking list is
    // kept, as it is no part of the log.
    QObject::connect(endOfDay, &EndOfDayReport::reportFailed, panel, &StockPanel::startOver);
    // The log viewer is a side window opened from its button, built afresh only when none is open.
    launchBeside(window, c.viewLogButton, [&window, &state, services] {
        return new EodViewer(state.record(), window, services);
    });

    auto* reports =
        new StockReports({.printStockListButton = c.printStockListButton,
                          .printCompleteStockListButton = c.printCompleteStockListButton,
                          .searchButton = c.searchButton,
                          .stockCodeBox = c.stockCodeBox,
                          .batchBox = c.batchBox,
                          .descriptionBox = c.descriptionBox,
                          .quantityBox = c.quantityBox,
                          .locationBox = c.locationBox,
                          .stockLineList = c.stockLineList,
                          .totalDisplay = c.totalDisplay,
                          .window = &window},
                         state, services, &window);
    // The separator sets the saved-list entries apart from the label entries above them.
    lineMenu->addSeparator();
    lineMenu->addAction(QStringLiteral("Save List As..."), reports, &StockReports::saveStockList);
    lineMenu->addAction(QStringLiteral("Save Complete Stock List As..."), reports,
                        &StockReports::saveCompleteStockList);
    // The shown-lines function reads c.stockLineList each time it is called, so the stock take
    // gets what the list holds at that moment, not at the window's creation.
    auto* stockTake = new ModelessLauncher(&window, [&window, &state, services, &c] {
        return new StockTakeWindow(state.record(), state, window, services,
                                   [&c] { return c.stockLineList->lines(); });
    });
    lineMenu->addSeparator();
    lineMenu->addAction(QStringLiteral("Stock Take..."), stockTake, &ModelessLauncher::open);
    // The stock sheet options dialog is also a side window, reached by its own button.
    launchBeside(window, c.printStockSheetOptionsButton, [&window, &state, services] {
        return new StockSheetOptionsDialog(state.record(), window, services);
    });
    // Not kept: nothing else is connected to its results.
    new GeneralCommands({.showTotalStockLinesButton = c.showTotalStockLinesButton,
                         .quickHelpButton = c.quickHelpButton,
                         .webSiteButton = c.webSiteButton,
                         .supportButton = c.supportButton,
                         .stockCodeBox = c.stockCodeBox},
                        state, services, &window);

    auto* backup = new BackupAndExit({.backupAndExitButton = c.backupAndExitButton,
                                      .backupProgressLabel = c.backupProgressLabel,
                                      .backupProgressBar = c.backupProgressBar},
                                     state, services, &window);
    // Quitting is the end of what both lists hold, whether or not the backup then succeeds.
    QObject::connect(backup, &BackupAndExit::quitConfirmed, c.stockLineList,
                     &SortedListBox::clearLines);
    QObject::connect(backup, &BackupAndExit::quitConfirmed, c.pickingList,
                     &SortedListBox::clearLines);
    // Only readyToEnd ends the program: endProgram closes the window and then emits programEnded.
    QObject::connect(backup, &BackupAndExit::readyToEnd, &window, &MainWindow::endProgram);
}
