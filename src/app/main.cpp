/*
 * Starts the program. It sets up the Qt application and its look, gathers the Qt dialogs, printer,
 * desktop and the system clock into one Services, and hands them to startUp, which yields either
 * the main window or an exit code.
 */
#include "core/ports/clock.h"
#include "gui/qt/qtdesktop.h"
#include "gui/qt/qtdialogs.h"
#include "gui/qt/qtprinter.h"
#include "gui/window/appearance.h"
#include "gui/window/mainwindow.h"
#include "gui/window/startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("radu2"));
    applyAppearance(application);

    QtDialogs dialogs;
    QtPrinter printer;
    SystemClock clock;
    QtDesktop desktop;
    const Services services{dialogs, printer, clock, desktop, InstallFolder::standard()};
    StartupResult started = startUp(services, StartupOptions{});
    // With no window, start-up has already ended the program, so its exit code is returned before
    // any event loop runs.
    if (!started.window)
        return started.exitCode;
    // The event loop ends with code 0 once the window reports programEnded.
    QObject::connect(started.window.get(), &MainWindow::programEnded, &application,
                     [] { QApplication::exit(0); });
    return QApplication::exec();
}
