#include "gui/window/splash.h"
#include "gui/widgets/centre.h"

#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

void showSplash(int milliseconds) {
    if (milliseconds <= 0)
        return;
    QLabel splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setPixmap(QPixmap(QStringLiteral(":/radu2/splash.png")));
    splash.setFixedSize(312, 213);
    centreOnScreen(splash);
    splash.show();
    // Keeps the event loop running, so the splash is painted while it stands.
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
}
