/*
 * Paints the button's frame through the style with no text, then draws the caption itself,
 * word-wrapped.
 */
#include "gui/widgets/wrappingbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrappingButton::WrappingButton(QWidget* parent) : QPushButton(parent) {}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // TextShowMnemonic draws an ampersand in the caption as an underlined key rather than as a
    // character.
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // The pen takes ButtonText from the active or the disabled group, so a disabled button's
    // caption greys like the style's own.
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
    painter.drawText(rect().adjusted(3, 1, -3, -1), flags, caption);
}
