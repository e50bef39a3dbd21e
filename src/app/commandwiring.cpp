/*
 * Builds every command object of the main window and ties its two modeless windows to their
 * buttons. Each command object takes the window and the services. The log viewer and the stock
 * sheet options dialog are instead reached through a ModelessLauncher: it holds a factory lambda,
 * and the button's clicked signal calls the launcher's open.
 */
#include "app/commandwiring.h"

#include "app/mainwindow.h"
#include "app/workstationcommands.h"
#include "backup/backupandexit.h"
#include "log/endofdayreport.h"
#include "log/eodviewer.h"
#include "log/pickinglist.h"
#include "platform/modelesslauncher.h"
#include "reports/generalcommands.h"
#include "reports/stockreports.h"
#include "reports/stocksheetoptionsdialog.h"
#include "ui_mainwindow.h"
#include "stock/addstock.h"
#include "stock/changestock.h"
#include "stock/stockpanel.h"

void wireCommands(MainWindow& window, const Services& services) {
    // Parented by the window, so they live exactly as long as it does.
    new WorkstationCommands(window, services);
    new StockPanel(window, services);
    new AddStock(window, services);
    new ChangeStock(window, services);
    new PickingList(window, services);
    new EndOfDayReport(window, services);
    // The lambda takes the window by reference and the services by value. The reference holds only
    // while the window lives, which the launcher, parented by the window, cannot outlive.
    auto* viewer = new ModelessLauncher(&window, [&window, services] { return new EodViewer(window, services); });
    QObject::connect(window.controls().viewLogButton, &QPushButton::clicked, viewer, &ModelessLauncher::open);
    auto* sheets = new ModelessLauncher(
        &window, [&window, services] { return new StockSheetOptionsDialog(window, services); });
    // The stock sheet options follow the same pattern as the log viewer, driven by their own
    // button.
    QObject::connect(window.controls().printStockSheetOptionsButton, &QPushButton::clicked, sheets,
                     &ModelessLauncher::open);
    new StockReports(window, services);
    new GeneralCommands(window, services);
    new BackupAndExit(window, services);
}
