#include "gui/window/appearance.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

void applyAppearance(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // fontconfig has no "MS Sans Serif"; Liberation Sans is the metric match that is installed.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    application.setFont(font);
}
