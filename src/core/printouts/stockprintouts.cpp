#include "core/printouts/stockprintouts.h"

#include "core/ports/clock.h"
#include "core/text/numbers.h"
#include "core/stock/stockline.h"

namespace stockprintouts {
namespace {

const QString kCountHeading = QStringLiteral(
    "Loc         Part No.    Batch       Description                              Qty  Actual");

}  // namespace

QString countSheetRow(const QString& line) {
    return stockline::locationFirst(line);
}

Printout goodsStockList(const QStringList& sortedRows, const QString& totalText,
                        const Clock& clock) {
    Printout sheet = Printout::titledAndDated(
        QStringLiteral("Goods Stock List"), 11, 36, QStringLiteral("GOODS STOCK LIST"),
        {Printout::Line{},
         {QStringLiteral(
              "        THE ACTUAL STOCK IN A LOCATION MAY BE HIGHER THAN THE QUANTITY SHOWN"),
          true},
         {QStringLiteral(
              "           DUE TO STOCK ALREADY ALLOCATED AGAINST ORDERS, THIS IS NORMAL."),
          true},
         Printout::Line{}},
        clock.shortDate());
    sheet.add(kCountHeading);
    sheet.addEmpty();
    sheet.addDoubleSpaced(sortedRows);
    sheet.addEmpty();
    sheet.add(QString(30, u' ') + totalText + QStringLiteral("      Actual Total: "), true);
    return sheet;
}

Printout fullStockList(const QStringList& sortedLines, const Clock& clock) {
    Printout list = Printout::titledAndDated(QStringLiteral("Full Stock List"), 11, 35,
                                             QStringLiteral("FULL STOCK LIST"),
                                             {Printout::Line{}}, clock.shortDate());
    list.add(QStringLiteral(
        "Part No.    Batch       Description                               Qty     Loc"));
    list.addEmpty();
    list.lines.reserve(list.lines.size() + 3 * sortedLines.size() + 2);
    double total = 0;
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
    list.add(QStringLiteral("Total: ") + numberText(total));
    return list;
}

Printout stockItemsByLocation(const QStringList& rows) {
    Printout sheet = Printout::titled(QStringLiteral("Stock Items By Location"), 11, 30,
                                      QStringLiteral("STOCK ITEMS BY LOCATION"), true);
    for (int i = 0; i < 3; ++i)
        sheet.add(QString(), true);
    sheet.add(kCountHeading, true);
    sheet.addEmpty();
    sheet.addDoubleSpaced(rows);
    return sheet;
}

}  // namespace stockprintouts
