/*
 * Builds printable stock sheets as Printout objects. Each sets a name and font size, adds heading
 * lines, then adds the rows the caller passes in. countSheetRow reshapes a stock line into the
 * column layout of kCountHeading, which goodsStockList and stockItemsByLocation print above their
 * rows.
 */
#include "reports/stockprintouts.h"

#include "platform/clock.h"
#include "platform/numbers.h"
#include "stock/stockline.h"

namespace stockprintouts {
namespace {

const QString kCountHeading =
    QStringLiteral("Loc         Part No.    Batch       Description                              Qty  Actual");

}  // namespace

// Rearranges fixed columns: characters 74 to 85 first, padded to 12; then the first 64, padded to
// 65; then characters 66 to 73, padded to 9. Each row is 86 characters and lines up under the
// 12-character Loc heading.
QString countSheetRow(const QString& line) {
    return line.mid(74, 12).leftJustified(12) + line.left(64).leftJustified(65) +
           line.mid(66, 8).leftJustified(9);
}

Printout goodsStockList(const QStringList& sortedRows, const QString& totalText, const Clock& clock) {
    Printout sheet;
    sheet.name = QStringLiteral("Goods Stock List");
    sheet.fontSize = 11;
    sheet.add(QString(36, u' ') + QStringLiteral("GOODS STOCK LIST"));
    sheet.addEmpty();
    sheet.add(QStringLiteral("        THE ACTUAL STOCK IN A LOCATION MAY BE HIGHER THAN THE QUANTITY SHOWN"), true);
    sheet.add(QStringLiteral("           DUE TO STOCK ALREADY ALLOCATED AGAINST ORDERS, THIS IS NORMAL."), true);
    sheet.addEmpty();
    sheet.add(clock.shortDate());
    sheet.addEmpty();
    sheet.add(kCountHeading);
    sheet.addEmpty();
    sheet.addDoubleSpaced(sortedRows);
    sheet.addEmpty();
    sheet.add(QString(30, u' ') + totalText + QStringLiteral("      Actual Total: "), true);
    return sheet;
}

Printout fullStockList(const QStringList& sortedLines, const Clock& clock) {
    Printout list;
    list.name = QStringLiteral("Full Stock List");
    list.fontSize = 11;
    list.add(QString(35, u' ') + QStringLiteral("FULL STOCK LIST"));
    list.addEmpty();
    list.add(clock.shortDate());
    list.addEmpty();
    list.add(QStringLiteral("Part No.    Batch       Description                               Qty     Loc"));
    list.addEmpty();
    double total = 0;
    // Lines of one stock code must be adjacent in sortedLines, or that code prints as several
    // groups with separate totals.
    for (qsizetype i = 0; i < sortedLines.size(); ++i) {
        const QString& line = sortedLines[i];
        // A new stock code closes the group before it with that group's total.
        if (i > 0 && stockline::stockCode(line) != stockline::stockCode(sortedLines[i - 1])) {
            list.add(QStringLiteral("Total: ") + numberText(total));
            total = 0;
            list.addEmpty();
        }
        total += stockline::quantityValue(line);
        list.add(line);
        list.addEmpty();
    }
    // The last group is closed after the loop, so with no lines at all a total of 0 is still
    // printed.
    list.add(QStringLiteral("Total: ") + numberText(total));
    return list;
}

Printout stockItemsByLocation(const QStringList& rows) {
    Printout sheet;
    sheet.name = QStringLiteral("Stock Items By Location");
    sheet.fontSize = 11;
    sheet.add(QString(30, u' ') + QStringLiteral("STOCK ITEMS BY LOCATION"), true);
    for (int i = 0; i < 3; ++i)
        sheet.add(QString(), true);
    sheet.add(kCountHeading, true);
    sheet.addEmpty();
    sheet.addDoubleSpaced(rows);
    return sheet;
}

}  // namespace stockprintouts
