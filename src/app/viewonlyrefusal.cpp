/*
 * Lets a command refuse itself on a view-only workstation. In that mode it shows the message as
 * information and returns true; in any other mode it returns false and the caller goes on.
 */
#include "app/viewonlyrefusal.h"

#include "app/mainwindow.h"
#include "platform/dialogs.h"

bool refusedInViewOnlyMode(const MainWindow& window, Dialogs& dialogs, const QString& message) {
    if (window.workstationMode() != MainWindow::Mode::ViewOnly)
        return false;
    dialogs.inform(message, messagetitle::info());
    return true;
}
