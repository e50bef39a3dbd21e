#pragma once

#include <QColor>

class QPushButton;

// Button faces by what the buttons do, the same in every window.
namespace buttonfaces {

inline const QColor kStockCommands(192, 255, 255);    // light cyan
inline const QColor kIssueCommands(255, 255, 192);    // light yellow
inline const QColor kGeneralCommands(192, 255, 192);  // light green: reports and general commands

void paint(QPushButton& button, const QColor& face);

}  // namespace buttonfaces
