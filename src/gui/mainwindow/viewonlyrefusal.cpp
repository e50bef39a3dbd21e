/*
 * Shows the message and returns true when the window is in view-only mode; otherwise returns false
 * and shows nothing.
 */
#include "gui/mainwindow/viewonlyrefusal.h"

#include "gui/mainwindow/mainwindow.h"
#include "core/platform/dialogs.h"

bool refusedInViewOnlyMode(const MainWindow& window, Dialogs& dialogs, const QString& message) {
    if (window.workstationMode() != MainWindow::Mode::ViewOnly)
        return false;
    dialogs.inform(message, messagetitle::info());
    return true;
}
