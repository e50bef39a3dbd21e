/*
 * Shared window setup: the columned lists' fixed-pitch font, and the fixed size, self-deletion,
 * non-quitting and centring of side windows.
 */
#include "gui/widgets/windowsetup.h"

#include "gui/widgets/centre.h"

#include <QWidget>

QFont fixedPitchListFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void prepareModelessWindow(QWidget& window) {
    // The window is fixed at the size it has when this is called, so it must already be sized.
    window.setFixedSize(window.size());
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setAttribute(Qt::WA_QuitOnClose, false);
    centreOnScreen(window);
}
