#include "gui/widgets/sortedlistbox.h"

#include "core/text/listorder.h"

#include <QItemSelectionModel>

#include <algorithm>

class SortedListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= lines_.size())
            return {};
        if (role == Qt::DisplayRole)
            return lines_[index.row()];
        if (role == Qt::SizeHintRole && itemSize_.isValid())
            return itemSize_;
        return {};
    }

    void insert(const QString& line) {
        const auto place = std::upper_bound(lines_.cbegin(), lines_.cend(), line, listOrderLess);
        const int row = int(place - lines_.cbegin());
        beginInsertRows({}, row, row);
        lines_.insert(row, line);
        endInsertRows();
    }

    void replaceAll(QStringList lines) {
        sortInListOrder(lines);
        beginResetModel();
        lines_ = std::move(lines);
        endResetModel();
    }

    void setItemSize(QSize size) {
        beginResetModel();
        itemSize_ = size;
        endResetModel();
    }

    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
    QSize itemSize_;
};

SortedListBox::SortedListBox(QWidget* parent)
    : QListView(parent), model_(new SortedListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, &SortedListBox::lineChosen);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SortedListBox::lineChosen);
}

void SortedListBox::addLine(const QString& line) {
    model_->insert(line);
}

void SortedListBox::setLines(QStringList lines) {
    model_->replaceAll(std::move(lines));
}

void SortedListBox::clearLines() {
    model_->replaceAll({});
}

const QStringList& SortedListBox::lines() const {
    return model_->lines();
}

int SortedListBox::count() const {
    return int(model_->lines().size());
}

QString SortedListBox::selectedLine() const {
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? QString() : model_->lines().at(chosen.first().row());
}

void SortedListBox::setScrollableWidth(int pixels) {
    model_->setItemSize(QSize(pixels, fontMetrics().height() + 2));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
