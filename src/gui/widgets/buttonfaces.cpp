/*
 * Sets a button's face colour by changing only the Button role of that button's own palette.
 */
#include "gui/widgets/buttonfaces.h"

#include <QPalette>
#include <QPushButton>

namespace buttonfaces {

void paint(QPushButton& button, const QColor& face) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, face);
    button.setPalette(palette);
}

}  // namespace buttonfaces
