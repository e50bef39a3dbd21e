#pragma once

#include <QTableView>

// The count's table. The current cell stays in the column figures are typed into, whatever is
// clicked, so a scan always lands in a figure; Return on a figure moves down to the next line's,
// as a scanner's Return does, once the figure was taken; a refused figure keeps its line.
class CountTable final : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    void setEntryColumn(int column) { entryColumn_ = column; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int entryColumn_ = 0;
};
