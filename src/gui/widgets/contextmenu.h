#pragma once

class QAbstractItemView;
class QMenu;

// Gives a list a context menu that opens by the mouse's right button where it was pressed, and by
// the keyboard (the Menu key, or Shift+F10 for keyboards without one) at the current line, so
// every entry is reached without the mouse. The caller adds the entries to the menu returned.
QMenu* addContextMenu(QAbstractItemView& view);
