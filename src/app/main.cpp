#include "gui/mainwindow/appearance.h"
#include "gui/mainwindow/mainwindow.h"
#include "gui/mainwindow/startup.h"
#include "core/platform/clock.h"
#include "gui/desktop/qtdesktop.h"
#include "gui/desktop/qtdialogs.h"
#include "gui/desktop/qtprinter.h"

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
    if (!started.window)
        return started.exitCode;
    QObject::connect(started.window.get(), &MainWindow::programEnded, &application,
                     [] { QApplication::exit(0); });
    return QApplication::exec();
}
