#include "app/commandwiring.h"

#include "app/mainwindow.h"
#include "app/workstationcommands.h"
#include "backup/backupandexit.h"
#include "log/endofdayreport.h"
#include "log/eodviewer.h"
#include "log/pickinglist.h"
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
    new EodViewerLauncher(window, services);
    new BackupAndExit(window, services);
}
