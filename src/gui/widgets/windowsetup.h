#pragma once

#include <QFont>

class QWidget;

// The fixed-pitch font of every list whose lines are laid out in columns.
QFont fixedPitchListFont();

// A window that stands beside the main window: its own size, centred, gone when closed, and no
// reason for the program to keep running once the main window is closed.
void prepareModelessWindow(QWidget& window);
