// The rows each saved list has: the lines its printout has, in the printout's order.
#include "core/printouts/pickingsheet.h"
#include "core/record/logrecords.h"
#include "core/sheets/cellformat.h"
#include "core/sheets/logtables.h"
#include "core/sheets/savetable.h"
#include "core/sheets/stocktables.h"
#include "core/stock/stockline.h"

#include "support/utf8.h"

#include <gtest/gtest.h>

namespace {

// Turns C strings into a `QStringList` through `u8List`, to write expected rows briefly.
QStringList row(std::initializer_list<const char*> cells) {
    return u8List(cells);
}

// The headings, then every row, each cell as the .csv would have it.
QList<QStringList> textRows(const sheets::Table& table) {
    QList<QStringList> rows;
    QStringList headings;
    for (const sheets::Column& column : table.columns)
        headings.append(column.heading);
    rows.append(headings);
    // Calls `table.row(i)` for each index and renders each cell with `cellText`, the same text the
    // .csv gets.
    for (qsizetype i = 0; i < table.rowCount; ++i) {
        QStringList texts;
        for (const sheets::Cell& cell : table.row(i))
            texts.append(sheets::cellText(cell));
        rows.append(texts);
    }
    return rows;
}

QString line(const char* code, const char* batch, const char* description, const char* quantity,
             const char* location) {
    return stockline::build(u8(code), u8(batch), u8(description), u8(quantity), u8(location));
}

// Out of order and in mixed case on purpose. By location, "a02" and "A02" share a place and are
// shown uppercased; within it "abc" comes before "MID", so codes compare without regard to case
// (plain ASCII would put "MID" first).
const QStringList kShown{line("ZED", "b2", "LAST", "7", "a10"),
                         line("abc", "B1", "FIRST", "2.5", "A02"),
                         line("MID", "B3", "MIDDLE", "1234567", "a02")};

TEST(SavedTables, TheCountSheetIsByLocationWithTheQuantityAndRoomForTheCount) {
    // The file name offered is the stem "count-sheet", the given day and ".xlsx".
    const sheets::Table table = stocktables::countSheet(kShown);
    EXPECT_EQ(table.name, u8("Goods Stock List"));
    EXPECT_EQ(sheets::offeredFileName(table, {2026, 12, 13}), u8("count-sheet-2026-12-13.xlsx"));
    // Each line row has five cells; the Actual column is left for the count to be written in.
    EXPECT_EQ(textRows(table), (QList<QStringList>{row({"Location", "Stock Code", "Batch",
                                                        "Description", "Quantity", "Actual"}),
                                                   row({"A02", "abc", "B1", "FIRST", "2.5"}),
                                                   row({"A02", "MID", "B3", "MIDDLE", "1234567"}),
                                                   row({"A10", "ZED", "b2", "LAST", "7"})}));
    QList<bool> totalled;
    for (const sheets::Column& column : table.columns)
        totalled.append(column.totalled);
    // Only Quantity and Actual are totalled.
    EXPECT_EQ(totalled, (QList<bool>{false, false, false, false, true, true}));
}

TEST(SavedTables, StockSheetsFollowTheirKeyAndAllLocationsIsNamedSo) {
    struct Case {
        stocksheetrows::Kind kind;
        bool allLocations;
        const char* name;
        const char* stem;
        QList<QStringList> rows;
    };
    // Only the Location cells are uppercased; the batch "b2" keeps its case. By stock code, rows
    // run abc, MID, ZED, again without regard to case.
    const Case cases[] = {
        {stocksheetrows::Kind::ByLocation,
         true,
         "All Locations",
         "all-locations",
         {row({"Location", "Stock Code", "Batch", "Description", "Quantity"}),
          row({"A02", "abc", "B1", "FIRST", "2.5"}), row({"A02", "MID", "B3", "MIDDLE", "1234567"}),
          row({"A10", "ZED", "b2", "LAST", "7"})}},
        {stocksheetrows::Kind::ByStockCode,
         false,
         "Stock Items By Stock Code",
         "stock-sheet-by-stock-code",
         {row({"Stock Code", "Batch", "Description", "Quantity", "Location"}),
          row({"abc", "B1", "FIRST", "2.5", "A02"}), row({"MID", "B3", "MIDDLE", "1234567", "A02"}),
          row({"ZED", "b2", "LAST", "7", "A10"})}},
    };
    for (const Case& c : cases) {
        const sheets::Table table = stocktables::stockSheet(kShown, c.kind, c.allLocations);
        EXPECT_EQ(table.name, u8(c.name));
        EXPECT_EQ(table.fileStem, u8(c.stem));
        EXPECT_EQ(textRows(table), c.rows) << c.name;
    }
}

TEST(SavedTables, ThePickingListKeepsItsOrderAndItsTextLines) {
    // `locationFirst` with "2" gives a picking row of 2 from the 2.5 line. A text line lands in
    // the Description column with the other cells empty.
    const QStringList list{stockline::locationFirst(kShown[1], u"2"),
                           pickingsheet::textLine(u8("CARRIER: DHL, BAY 4"))};
    EXPECT_EQ(
        textRows(stocktables::pickingList(list)),
        (QList<QStringList>{row({"Location", "Stock Code", "Batch", "Description", "Quantity"}),
                            row({"A02", "abc", "B1", "FIRST", "2"}),
                            row({"", "", "", "CARRIER: DHL, BAY 4", ""})}));
}

TEST(SavedTables, TheEndOfDayLogIsOneRowARecordOfToday) {
    QStringList fields;
    // Each record adds four fields, in the order kind, line, time field, separator.
    for (const auto& [kind, quantity, time] :
         {std::tuple{transactionlog::kAddition, "10", "08:00:01"},
          std::tuple{transactionlog::kAmendedToZero, "0", "23:59:59 on GOODS-IN"}})
        fields << kind << line("ABC", "B1", "BOX", quantity, "A01")
               << transactionlog::kTimePrefix + u8(time) << transactionlog::kSeparator;
    // Every row takes the day passed to `endOfDayLog`. An addition's quantity also goes to Added;
    // an amendment to zero records 1 under Amendments and leaves Added and Issued empty.
    EXPECT_EQ(textRows(logtables::endOfDayLog(fields, {2026, 12, 13})),
              (QList<QStringList>{
                  row({"Date", "Time", "Workstation", "Transaction", "Stock Code", "Batch",
                       "Description", "Location", "Quantity", "Added", "Issued", "Amendments"}),
                  row({"2026-12-13", "08:00:01", "", "Addition To Stock", "ABC", "B1", "BOX", "A01",
                       "10", "10", "", ""}),
                  row({"2026-12-13", "23:59:59", "GOODS-IN", "Stock Item Amended To Zero", "ABC",
                       "B1", "BOX", "A01", "0", "", "", "1"})}));
}

}  // namespace
