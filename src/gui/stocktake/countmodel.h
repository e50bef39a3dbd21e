#pragma once

#include "core/stocktake/count.h"

#include <QAbstractTableModel>
#include <QSet>

// A count as the Stock Take window's table shows it: one row a line, its counted figure the one
// cell a user types into; a line with a difference, found or missing stands out, unless the count
// is blind.
class CountModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Location, StockCode, Batch, Description, Expected, Counted, Difference, Mark };

    explicit CountModel(QObject* parent = nullptr);

    const stocktake::Count& count() const { return count_; }
    void setCount(stocktake::Count count);
    // The count changed as a whole (an apply, a found line, lines listed again): `recount` are the
    // lines to count again, marked until counted; the others marked so before stay marked.
    void replaceCount(stocktake::Count count, const QStringList& recount = {});
    // The figure of a line, checked by the caller; empty rubs it out.
    void setFigure(int row, const QString& figure);
    // What is being typed for a line, shown in its figure cell until handed in.
    void setTyping(int row, const QString& text);
    // Blind: the expected figures and the differences are not shown.
    void setBlind(bool blind);
    // The line a scanned text names: the first from `from` on (round to it again) whose location,
    // else whose batch, else whose stock code reads as the text, in any letter case; -1 if none.
    int lineScanned(const QString& text, int from) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(int row, int column) const;
    void rowChanged(int row);

    stocktake::Count count_;
    QSet<QString> recount_;
    int typingRow_ = -1;
    QString typing_;
};
