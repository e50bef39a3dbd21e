#pragma once

#include "core/stocktake/count.h"

#include <QAbstractTableModel>
#include <QSet>

// A count as the Stock Take window's table shows it: one row a line, its counted figure the one
// cell a user types into; a line with a difference, found or missing stands out.
class CountModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Location, StockCode, Batch, Description, Expected, Counted, Difference, Mark };

    explicit CountModel(QObject* parent = nullptr);

    const stocktake::Count& count() const { return count_; }
    void setCount(stocktake::Count count);
    void addFound(const QString& foundLine, const QString& figure);
    // After an apply: the count with its applied lines marked, and the lines to count again.
    void markApplied(stocktake::Count count, const QStringList& changedSinceCounted);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // A figure was taken into the count (to be kept at once), or refused with the message.
    void figureTaken();
    void figureRefused(const QString& message);

private:
    QString text(int row, int column) const;

    stocktake::Count count_;
    QSet<QString> recount_;
};
