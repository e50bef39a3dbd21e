#include "gui/stocktake/counttable.h"

#include <QLineEdit>

void CountTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex at = currentIndex();
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const bool taken = line && at.isValid() &&
                       model()->data(at, Qt::EditRole).toString() == line->text().trimmed();
    const bool returned = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, returned ? QAbstractItemDelegate::NoHint : hint);
    if (returned && taken && at.row() + 1 < model()->rowCount())
        setCurrentIndex(at.sibling(at.row() + 1, at.column()));
}

void CountTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.column() != entryColumn_)
        setCurrentIndex(current.sibling(current.row(), entryColumn_));
}
