#include "gui/stocktake/countmodel.h"

#include "core/stock/stockline.h"
#include "core/stocktake/variances.h"
#include "core/text/numbers.h"
#include "gui/widgets/windowsetup.h"

#include <QBrush>
#include <QColor>

namespace {

const QColor kDifference(255, 192, 192);  // counted other than expected, missing, found
const QColor kApplied(192, 255, 192);
const QColor kRecount(255, 255, 192);

QString signedText(double value) {
    return value > 0 ? QStringLiteral("+") + numberText(value) : numberText(value);
}

}  // namespace

CountModel::CountModel(QObject* parent) : QAbstractTableModel(parent) {}

void CountModel::setCount(stocktake::Count count) {
    beginResetModel();
    count_ = std::move(count);
    recount_.clear();
    endResetModel();
}

void CountModel::addFound(const QString& foundLine, const QString& figure) {
    const int row = int(count_.lines.size());
    beginInsertRows({}, row, row);
    count_.lines.append({{}, foundLine, figure, false});
    endInsertRows();
    Q_EMIT figureTaken();
}

void CountModel::markApplied(stocktake::Count count, const QStringList& changedSinceCounted) {
    beginResetModel();
    count_ = std::move(count);
    recount_ = QSet<QString>(changedSinceCounted.begin(), changedSinceCounted.end());
    endResetModel();
}

int CountModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(count_.lines.size());
}

int CountModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Mark + 1;
}

QString CountModel::text(int row, int column) const {
    const stocktake::CountLine& line = count_.lines[row];
    const QString& stock = line.line();
    const stocktake::LineVariance variance = stocktake::varianceOf(line);
    switch (column) {
    case Location:
        return stockline::location(stock).trimmed().toString();
    case StockCode:
        return stockline::stockCodeField(stock).trimmed().toString();
    case Batch:
        return stockline::batchField(stock).trimmed().toString();
    case Description:
        return stockline::description(stock).trimmed();
    case Expected:
        return line.isFound() ? QString() : numberText(variance.expected);
    case Counted:
        return line.counted;
    case Difference:
        return line.counted.isEmpty() ? QString() : signedText(variance.difference);
    default:
        if (line.applied)
            return QStringLiteral("APPLIED");
        if (recount_.contains(stock))
            return QStringLiteral("RECOUNT");
        return stocktake::markOf(variance.kind);
    }
}

QVariant CountModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_.lines.size())
        return {};
    const stocktake::CountLine& line = count_.lines[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::FontRole:
        return fixedPitchListFont();
    case Qt::TextAlignmentRole:
        return index.column() >= Expected && index.column() <= Difference
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    case Qt::BackgroundRole: {
        if (line.applied)
            return QBrush(kApplied);
        if (recount_.contains(line.line()))
            return QBrush(kRecount);
        const stocktake::Variance kind = stocktake::varianceOf(line).kind;
        if (kind != stocktake::Variance::Equal && kind != stocktake::Variance::NotCounted)
            return QBrush(kDifference);
        return {};
    }
    default:
        return {};
    }
}

QVariant CountModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kHeadings[] = {"Location", "Stock Code", "Batch",   "Description",
                                            "Expected", "Counted",    "Diff",    "Variance"};
    return QString::fromLatin1(kHeadings[section]);
}

Qt::ItemFlags CountModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == Counted && !count_.lines[index.row()].applied)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CountModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != Counted || count_.lines[index.row()].applied)
        return false;
    const QString figure = value.toString().trimmed();
    // A figure rubbed out is a line not counted.
    if (!figure.isEmpty()) {
        if (const std::optional<QString> refusal = stocktake::refusalOfFigure(figure)) {
            Q_EMIT figureRefused(*refusal);
            return false;
        }
    }
    count_.lines[index.row()].counted = figure;
    recount_.remove(count_.lines[index.row()].line());
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), Mark));
    Q_EMIT figureTaken();
    return true;
}
