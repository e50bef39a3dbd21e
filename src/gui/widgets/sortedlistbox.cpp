/*
 * A list view over a model that holds either a QStringList kept in list order or a shared listing
 * decoded line by line. The box's methods forward to the model. Inserting a line or asking for all
 * lines first turns a listing into strings (settle). Counting and reading single rows use the
 * listing directly. Clicks and moves of the current row are reported as a chosen line.
 */
#include "gui/widgets/sortedlistbox.h"

#include "core/text/codepagelines.h"
#include "core/text/listorder.h"

#include <QItemSelectionModel>

#include <algorithm>

class SortedListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : count();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= count())
            return {};
        if (role == Qt::DisplayRole)
            return lineAt(index.row());
        // A size hint is given only after setScrollableWidth has set a valid size.
        if (role == Qt::SizeHintRole && itemSize_.isValid())
            return itemSize_;
        return {};
    }

    void insert(const QString& line) {
        settle();
        // upper_bound places a new line after any that compare equal, so equal lines keep the
        // order they were added in.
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
        // The listing must go, because count and lineAt prefer it over lines_.
        listing_.reset();
        endResetModel();
    }

    void show(std::shared_ptr<const CodePageLines> listing) {
        beginResetModel();
        lines_.clear();
        listing_ = std::move(listing);
        endResetModel();
    }

    void setItemSize(QSize size) {
        beginResetModel();
        itemSize_ = size;
        endResetModel();
    }

    const QStringList& lines() const {
        settle();
        return lines_;
    }

    // A listing, when present, outranks lines_, which show() has emptied.
    int count() const { return int(listing_ ? listing_->size() : lines_.size()); }
    QString lineAt(int row) const { return listing_ ? listing_->text(row) : lines_[row]; }

private:
    // A listing shown is turned into strings only when its lines are asked for as a list, which
    // the listings of all stock never are while they are shown.
    void settle() const {
        if (listing_) {
            // The whole listing is converted once; later inserts then work on lines_ alone.
            lines_ = listing_->texts();
            listing_.reset();
        }
    }

    // Both fields are mutable so that the const lines() can settle.
    mutable QStringList lines_;
    mutable std::shared_ptr<const CodePageLines> listing_;
    QSize itemSize_;
};

SortedListBox::SortedListBox(QWidget* parent)
    : QListView(parent), model_(new SortedListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, &SortedListBox::lineChosen);
    // A click and a move of the current row by keys or code both emit lineChosen.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SortedListBox::lineChosen);
}

void SortedListBox::addLine(const QString& line) {
    model_->insert(line);
}

void SortedListBox::setLines(QStringList lines) {
    model_->replaceAll(std::move(lines));
}

void SortedListBox::showListing(std::shared_ptr<const CodePageLines> sortedLines) {
    model_->show(std::move(sortedLines));
}

void SortedListBox::clearLines() {
    model_->replaceAll({});
}

const QStringList& SortedListBox::lines() const {
    return model_->lines();
}

int SortedListBox::count() const {
    return model_->count();
}

QString SortedListBox::selectedLine() const {
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    // Single selection, so at most one index is ever selected.
    return chosen.isEmpty() ? QString() : model_->lineAt(chosen.first().row());
}

void SortedListBox::setScrollableWidth(int pixels) {
    // Rows are the font height plus 2 pixels tall. The fixed item width gives the horizontal
    // scroll range even when every line is short.
    model_->setItemSize(QSize(pixels, fontMetrics().height() + 2));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}
