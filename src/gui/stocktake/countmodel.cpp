/*
 * Holds one stocktake count and shows it as an eight-column table, one row per count line.
 * setCount, replaceCount and setBlind reset the whole model, while setFigure and setTyping refresh
 * only the rows they touch through rowChanged. Besides the count it keeps the set of line texts
 * marked for recount and the one row whose figure cell shows text still being typed. text builds
 * each cell's string for the display, edit and accessible roles, and data adds font, alignment and
 * a background colour. The background and the Mark column rank the same way: applied first, then
 * recount, then the variance, which is hidden when blind.
 */
#include "gui/stocktake/countmodel.h"

#include "core/stock/stockline.h"
#include "core/stocktake/variances.h"
#include "core/text/numbers.h"
#include "gui/widgets/windowsetup.h"

#include <QBrush>
#include <QColor>

namespace {

// Used for every variance kind other than Equal and NotCounted.
const QColor kDifference(255, 192, 192);  // counted other than expected, missing, found
const QColor kApplied(192, 255, 192);
const QColor kRecount(255, 255, 192);

// Only a positive value gets an explicit "+"; zero and negative values are left as numberText
// gives them.
QString signedText(double value) {
    return value > 0 ? QStringLiteral("+") + numberText(value) : numberText(value);
}

}  // namespace

CountModel::CountModel(QObject* parent) : QAbstractTableModel(parent) {}

void CountModel::setCount(stocktake::Count count) {
    beginResetModel();
    count_ = std::move(count);
    // A fresh count drops every recount mark, while replaceCount keeps them.
    recount_.clear();
    endResetModel();
}

void CountModel::replaceCount(stocktake::Count count, const QStringList& recount) {
    beginResetModel();
    count_ = std::move(count);
    // Uniting keeps the marks set earlier, and a line already marked is held only once.
    recount_.unite(QSet<QString>(recount.begin(), recount.end()));
    // The typing row is dropped because after a replace the same index may hold a different line.
    typingRow_ = -1;
    endResetModel();
}

void CountModel::rowChanged(int row) {
    // The range check lets setTyping pass -1, meaning no typing row, with no effect.
    if (row >= 0 && row < count_.lines.size())
        Q_EMIT dataChanged(index(row, 0), index(row, Mark));
}

void CountModel::setFigure(int row, const QString& figure) {
    // The row is not checked here, so callers must pass a valid row. Any figure, even an empty
    // one, clears the line's RECOUNT mark.
    count_.lines[row].counted = figure;
    recount_.remove(count_.lines[row].line());
    rowChanged(row);
}

void CountModel::setTyping(int row, const QString& text) {
    // Both rows are refreshed. For example, typing moving from row 3 to row 5 repaints row 3 back
    // to its figure and row 5 with the new text.
    const int before = typingRow_;
    // Empty text ends the typing state for every row.
    typingRow_ = text.isEmpty() ? -1 : row;
    typing_ = text;
    rowChanged(before);
    rowChanged(row);
}

void CountModel::setBlind(bool blind) {
    beginResetModel();
    count_.blind = blind;
    endResetModel();
}

int CountModel::lineScanned(const QString& text, int from) const {
    using Field = QString (*)(const QString&);
    const Field fields[] = {
        [](const QString& l) { return stockline::location(l).trimmed().toString(); },
        [](const QString& l) { return stockline::batchField(l).trimmed().toString(); },
        [](const QString& l) { return stockline::stockCodeField(l).trimmed().toString(); }};
    const int rows = int(count_.lines.size());
    // The field loop is outside the row loop, so a location match on any row beats a batch match,
    // and a batch match beats a stock code match.
    for (const Field field : fields)
        for (int step = 0; step < rows; ++step) {
            // The search wraps from `from`. With 4 rows and from = 2 it tries rows 2, 3, 0, 1; a
            // negative `from` starts at 0. With no rows the inner loop never runs, so there is no
            // modulo by zero.
            const int row = (std::max(from, 0) + step) % rows;
            if (field(count_.lines[row].line()).compare(text, Qt::CaseInsensitive) == 0)
                return row;
        }
    return -1;
}

int CountModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(count_.lines.size());
}

int CountModel::columnCount(const QModelIndex& parent) const {
    // Mark is the last enumerator, so this is eight columns.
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
            // Found lines have no expected figure to show.
            return line.isFound() || count_.blind ? QString() : numberText(variance.expected);
        case Counted:
            // Text still being typed takes the place of the stored figure in its row only.
            return row == typingRow_ ? typing_ : line.counted;
        case Difference:
            // The difference stays blank until the line has a figure.
            return line.counted.isEmpty() || count_.blind ? QString()
                                                          : signedText(variance.difference);
        // Covers Mark.
        default:
            if (line.applied)
                return QStringLiteral("APPLIED");
            if (recount_.contains(stock))
                return QStringLiteral("RECOUNT");
            return count_.blind ? QString() : stocktake::markOf(variance.kind);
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
            // This relies on the enum order, where Expected, Counted and Difference are
            // consecutive, so the three number columns are right-aligned.
            return index.column() >= Expected && index.column() <= Difference
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        case Qt::BackgroundRole: {
            if (line.applied)
                return QBrush(kApplied);
            if (recount_.contains(line.line()))
                return QBrush(kRecount);
            const stocktake::Variance kind = stocktake::varianceOf(line).kind;
            if (!count_.blind && kind != stocktake::Variance::Equal &&
                kind != stocktake::Variance::NotCounted)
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
    // The headings are listed in Column enum order, one per section.
    static const char* const kHeadings[] = {"Location", "Stock Code", "Batch", "Description",
                                            "Expected", "Counted",    "Diff",  "Variance"};
    return QString::fromLatin1(kHeadings[section]);
}
