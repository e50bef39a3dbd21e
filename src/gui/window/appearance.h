#pragma once

class QApplication;

// The look every window of the program shares: one style, so the button face colours show as
// given on every desktop, and the classic dialog font.
void applyAppearance(QApplication& application);
