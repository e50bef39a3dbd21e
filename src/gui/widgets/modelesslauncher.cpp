/*
 * Builds the window on the first open and afterwards only shows it, raises it and activates it.
 */
#include "gui/widgets/modelesslauncher.h"

ModelessLauncher::ModelessLauncher(QObject* owner, std::function<QWidget*()> make)
    : QObject(owner), make_(std::move(make)) {}

ModelessLauncher::~ModelessLauncher() {
    // Deleting through an empty QPointer does nothing, so a window already destroyed elsewhere is
    // not deleted twice.
    delete window_;
}

void ModelessLauncher::open() {
    // The QPointer empties once the window is deleted, so the next open builds a new one.
    if (!window_)
        window_ = make_();
    window_->show();
    window_->raise();
    window_->activateWindow();
}
