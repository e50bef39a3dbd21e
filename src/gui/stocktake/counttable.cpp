#include "gui/stocktake/counttable.h"

#include <QKeyEvent>

void CountTable::setTyped(const QString& text) {
    typed_ = text;
    Q_EMIT typing(currentIndex().row(), typed_);
}

void CountTable::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QString text = typed_;
            setTyped({});
            if (row >= 0)
                Q_EMIT entered(row, text.trimmed());
            return;
        }
        case Qt::Key_Escape:
            setTyped({});
            return;
        case Qt::Key_Backspace:
            setTyped(typed_.chopped(typed_.isEmpty() ? 0 : 1));
            return;
        case Qt::Key_Delete:
            setTyped({});
            if (row >= 0)
                Q_EMIT rubbedOut(row);
            return;
        default:
            break;
    }
    const QString text = event->text();
    // A scanner's control characters (GS between fields, a tab) are no part of a figure.
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                          [](QChar c) { return c.isPrint(); });
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        setTyped(typed_ + text);
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || text.isEmpty()) {
        QTableView::keyPressEvent(event);  // moving within the table or out of it
        return;
    }
    event->accept();  // a control character a scanner sent: dropped
}

void CountTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.column() != entryColumn_) {
        setCurrentIndex(current.sibling(current.row(), entryColumn_));
        return;
    }
    // What was typed belongs to the line it was typed on.
    if (!typed_.isEmpty() && current.row() != previous.row()) {
        typed_.clear();
        Q_EMIT typing(previous.row(), typed_);
    }
}
