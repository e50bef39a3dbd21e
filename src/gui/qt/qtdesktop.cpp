/*
 * Opens an address with the desktop's default handler through QDesktopServices.
 */
#include "gui/qt/qtdesktop.h"

#include <QDesktopServices>

bool QtDesktop::open(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}
