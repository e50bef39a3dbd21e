#pragma once

#include <QString>
#include <QTableView>

// The count's table. It takes what is typed or scanned itself, key by key, rather than through a
// cell editor: an editor opens and closes between events, so a fast scanner's keys sent while the
// program was busy could reach the table or the editor in the wrong turn and run two figures
// together. Here every key is handled in the order it came: the keys of a figure gather, Return
// or Enter hands the figure in (`entered`) and starts the next one, Escape drops it, Delete rubs
// out the line's figure. The current cell stays in the figure column, whatever is clicked.
class CountTable final : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    void setEntryColumn(int column) { entryColumn_ = column; }
    const QString& typed() const { return typed_; }

Q_SIGNALS:
    // The text typed so far for the current line, shown in its figure cell.
    void typing(int row, const QString& text);
    // A figure or a scan ended by Return or Enter, on the line that was current.
    void entered(int row, const QString& text);
    void rubbedOut(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void setTyped(const QString& text);

    int entryColumn_ = 0;
    QString typed_;
};
