#pragma once

#include <QTableView>

// The count's table. Return on a figure moves down to the next line's figure, as a scanner's
// Return does, once the figure was taken; a refused figure keeps the line where it is.
class CountTable final : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};
