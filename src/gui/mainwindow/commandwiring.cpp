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

void wireCommands(MainWindow& window, const Services& services) {
    // Parented by the window, so they live exactly as long as it does.
    new WorkstationCommands(window, services);
    new StockPanel(window, services);
    new AddStock(window, services);
    new ChangeStock(window, services);
    new PickingList(window, services);
    new EndOfDayReport(window, services);
    auto* viewer = new ModelessLauncher(&window, [&window, services] { return new EodViewer(window, services); });
    QObject::connect(window.controls().viewLogButton, &QPushButton::clicked, viewer, &ModelessLauncher::open);
    auto* sheets = new ModelessLauncher(
        &window, [&window, services] { return new StockSheetOptionsDialog(window, services); });
    QObject::connect(window.controls().printStockSheetOptionsButton, &QPushButton::clicked, sheets,
                     &ModelessLauncher::open);
    new StockReports(window, services);
    new GeneralCommands(window, services);
    new BackupAndExit(window, services);
}
