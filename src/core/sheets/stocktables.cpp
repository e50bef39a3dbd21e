/*
 * Builds the sheets::Table of each stock list: a name, a file stem, typed columns, a row count and
 * a function that makes the row at an index only when it is asked for. ofLines keeps the lines
 * inside that function and applies one row maker to each line. The column list and the row maker
 * chosen for a table must therefore give cells in the same order and number. Stock lines are cut
 * into fields through stockline, picking list lines by the location-first column positions, and
 * stock take rows add the variance figures to the location-first cells.
 */
#include "core/sheets/stocktables.h"

#include "core/printouts/pickingsheet.h"
#include "core/stock/stockline.h"
#include "core/stocktake/variances.h"
#include "core/text/listorder.h"
#include "core/text/numbers.h"

#include <utility>

namespace stocktables {
namespace {

using sheets::Cell;
using sheets::Column;
using sheets::Kind;
using sheets::Row;
using sheets::Table;

Column text(const QString& heading) {
    return {heading, Kind::Text, false};
}
Column quantity(bool totalled) {
    return {QStringLiteral("Quantity"), Kind::Number, totalled};
}

QString trimmed(QStringView field) {
    return field.trimmed().toString();
}

Cell quantityOf(QStringView line) {
    return stockline::quantityValue(line);
}

// The count is taken before `lines` is moved into the row function, which then holds the list for
// as long as the Table lives; row i is made from lines[i] each time it is asked for, so an index
// must stay below the count.
Table ofLines(QString name, QString stem, QList<Column> columns, QStringList lines,
              Row (*rowOf)(const QString&)) {
    const qsizetype count = lines.size();
    return {std::move(name), std::move(stem), std::move(columns), count,
            [lines = std::move(lines), rowOf](qsizetype i) { return rowOf(lines[i]); }};
}

// Six cells in the order of the full stock list's columns: code, batch, description, quantity,
// location, then the text from column 86 on, which is empty when the line is shorter.
Row codeFirstRow(const QString& line) {
    return {trimmed(stockline::stockCodeField(line)), trimmed(stockline::batchField(line)),
            stockline::description(line).trimmed(),   quantityOf(line),
            trimmed(stockline::location(line)),       trimmed(stockline::markerText(line))};
}

// Five cells for the location-first columns; stockTake relies on the quantity standing at index 4.
Row locationFirstRow(const QString& line) {
    return {trimmed(stockline::location(line)), trimmed(stockline::stockCodeField(line)),
            trimmed(stockline::batchField(line)), stockline::description(line).trimmed(),
            quantityOf(line)};
}

// The stock-code sheet has no marker column, so the sixth cell is dropped to match its five
// columns.
Row codeFirstWithoutMarkerRow(const QString& line) {
    Row row = codeFirstRow(line);
    row.removeLast();
    return row;
}

// A picking list line is a stock line arranged location first with the quantity to pick, or a
// free text line.
Row pickingRow(const QString& listLine) {
    const QStringView line(listLine);
    // A free text line fills only the Description cell and leaves the quantity cell empty.
    if (pickingsheet::isTextLine(listLine))
        return {QString(), QString(), QString(), pickingsheet::textOf(listLine), Cell{}};
    // Positions are 1-based as in stockline: location 1-12, code 13-24, batch 25-36, description
    // 37-76 (the 40 columns locationFirst carries), and the quantity is everything from column 78,
    // read as a number.
    const auto field = [&](qsizetype column, qsizetype width) {
        return trimmed(line.mid(column - 1, width));
    };
    return {field(1, stockline::kLocationField.width),
            field(stockline::kLocationFirstStockCode, stockline::kStockCodeField.width),
            field(stockline::kLocationFirstBatch, stockline::kBatchField.width),
            field(stockline::kLocationFirstDescription, stockline::kDescriptionField.width - 2),
            numberValue(line.mid(stockline::kLocationFirstQuantity - 1).trimmed())};
}

}  // namespace

Table fullStockList(QStringList lines) {
    // The list is sorted in place on this function's own copy before it moves into the table.
    sortInListOrder(lines);
    return ofLines(QStringLiteral("Full Stock List"), QStringLiteral("stock-list"),
                   {text(QStringLiteral("Stock Code")), text(QStringLiteral("Batch")),
                    text(QStringLiteral("Description")), quantity(true),
                    text(QStringLiteral("Location")), text(QStringLiteral("Quarantine"))},
                   std::move(lines), codeFirstRow);
}

Table countSheet(const QStringList& lines) {
    // The rows are ordered by inListOrderOfRows on each line's location-first form, to match the
    // location-first columns; no row has an Actual cell, so that column stays blank apart from its
    // total.
    Table table =
        ofLines(QStringLiteral("Goods Stock List"), QStringLiteral("count-sheet"),
                {text(QStringLiteral("Location")),
                 text(QStringLiteral("Stock Code")),
                 text(QStringLiteral("Batch")),
                 text(QStringLiteral("Description")),
                 quantity(true),
                 {QStringLiteral("Actual"), Kind::Number, true}},
                inListOrderOfRows(
                    lines, [](const QString& line) { return stockline::locationFirst(line); }),
                locationFirstRow);
    return table;
}

Table stockSheet(const QStringList& lines, stocksheetrows::Kind kind, bool allLocations) {
    // rowOf only serves inListOrderOfRows; the cells come from locationFirstRow or
    // codeFirstWithoutMarkerRow applied to the lines it returns.
    const auto rowOf = [kind](const QString& line) { return stocksheetrows::row(line, kind); };
    // allLocations changes only the sheet name and file stem, not the columns.
    if (kind == stocksheetrows::Kind::ByLocation)
        return ofLines(
            allLocations ? QStringLiteral("All Locations")
                         : QStringLiteral("Stock Items By Location"),
            allLocations ? QStringLiteral("all-locations")
                         : QStringLiteral("stock-sheet-by-location"),
            {text(QStringLiteral("Location")), text(QStringLiteral("Stock Code")),
             text(QStringLiteral("Batch")), text(QStringLiteral("Description")), quantity(false)},
            inListOrderOfRows(lines, rowOf), locationFirstRow);
    return ofLines(
        QStringLiteral("Stock Items By Stock Code"), QStringLiteral("stock-sheet-by-stock-code"),
        {text(QStringLiteral("Stock Code")), text(QStringLiteral("Batch")),
         text(QStringLiteral("Description")), quantity(false), text(QStringLiteral("Location"))},
        inListOrderOfRows(lines, rowOf), codeFirstWithoutMarkerRow);
}

Table pickingList(const QStringList& listLines) {
    return ofLines(
        QStringLiteral("Picking List"), QStringLiteral("picking-list"),
        {text(QStringLiteral("Location")), text(QStringLiteral("Stock Code")),
         text(QStringLiteral("Batch")), text(QStringLiteral("Description")), quantity(false)},
        listLines, pickingRow);
}

Table stockTake(const stocktake::Count& count) {
    const auto figure = [](const char* heading) {
        return Column{QString::fromLatin1(heading), Kind::Number, true};
    };
    const qsizetype rows = count.lines.size();
    return {QStringLiteral("Stock Take Variances"),
            QStringLiteral("stock-take"),
            {text(QStringLiteral("Location")), text(QStringLiteral("Stock Code")),
             text(QStringLiteral("Batch")), text(QStringLiteral("Description")), figure("Expected"),
             figure("Counted"), figure("Difference"), text(QStringLiteral("Variance"))},
            rows,
            [lines = count.lines](qsizetype i) -> Row {
                const stocktake::CountLine& line = lines[i];
                const stocktake::LineVariance variance = stocktake::varianceOf(line);
                const bool counted = !line.counted.isEmpty();
                Row row = locationFirstRow(line.line());
                // Index 4 held the file's quantity; it becomes the expected figure, or an empty
                // cell when line.isFound() holds.
                row[4] = line.isFound() ? Cell{} : Cell(variance.expected);
                // Counted and Difference stay empty for a line with no counted text, so it adds
                // nothing to those totals; the mark is appended either way, giving the eight cells
                // of the eight columns.
                row.append(counted ? Cell(variance.counted) : Cell{});
                row.append(counted ? Cell(variance.difference) : Cell{});
                row.append(stocktake::markOf(variance.kind));
                return row;
            }};
}

}  // namespace stocktables
