#include "gui/widgets/contextmenu.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

QMenu* addContextMenu(QAbstractItemView& view) {
    auto* menu = new QMenu(&view);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // A list view reports the place in its viewport's coordinates.
    QObject::connect(
        &view, &QWidget::customContextMenuRequested, menu,
        [&view, menu](const QPoint& place) { menu->popup(view.viewport()->mapToGlobal(place)); });
    // The keyboard has no place of its own: the menu opens under the current line, or at the
    // list's corner when it has none.
    const auto openAtCurrentLine = [&view, menu] {
        const QRect line = view.visualRect(view.currentIndex());
        const QPoint place = line.isValid() ? line.bottomLeft() : QPoint(0, 0);
        menu->popup(view.viewport()->mapToGlobal(place));
    };
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, &view);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, menu, openAtCurrentLine);
    }
    return menu;
}
