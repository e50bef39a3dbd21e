#include "core/printouts/stockprintouts.h"

#include "core/ports/clock.h"
#include "core/ports/twohalves.h"
#include "core/text/numbers.h"
#include "core/stock/stockline.h"

#include <vector>

namespace stockprintouts {
namespace {

const QString kCountHeading = QStringLiteral(
    "Loc         Part No.    Batch       Description                              Qty  Actual");

// Where each stock code's lines begin in a sorted list.
std::vector<qsizetype> groupStarts(const QStringList& sortedLines) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < sortedLines.size(); ++i)
        if (i == 0 || stockline::stockCode(sortedLines[i]) != stockline::stockCode(sortedLines[i - 1]))
            starts.push_back(i);
    return starts;
}

// Lays out the groups `[first, last)` in place at `out`, which holds room for every group: each
// line and an empty one after it, then the group's total, and an empty line before the next
// group. A group's place follows from where it begins: two printed lines for each stock line
// before it, and two for each group before it.
void layOutGroups(const QStringList& sortedLines, const std::vector<qsizetype>& starts,
                  qsizetype first, qsizetype last, Printout::Line* out) {
    for (qsizetype group = first; group < last; ++group) {
        const qsizetype end =
            group + 1 < qsizetype(starts.size()) ? starts[group + 1] : sortedLines.size();
        Printout::Line* at = out + 2 * starts[group] + 2 * group;
        double total = 0;
        for (qsizetype i = starts[group]; i < end; ++i) {
            total += stockline::quantityValue(sortedLines[i]);
            (at++)->text = sortedLines[i];
            ++at;  // left empty
        }
        at->text = QStringLiteral("Total: ") + numberText(total);
    }
}

// Below this many stock codes a second thread costs more than it saves.
constexpr qsizetype kGroupsWorthAThread = 4096;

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
    // Each stock code's group closed by its total; a list of a million lines is laid out in two
    // halves at once, split between two groups, each into its own part of the one list.
    const std::vector<qsizetype> starts = groupStarts(sortedLines);
    if (starts.empty()) {
        list.add(QStringLiteral("Total: ") + numberText(0));
        return list;
    }
    const qsizetype head = list.lines.size();
    list.lines.resize(head + 2 * sortedLines.size() + 2 * qsizetype(starts.size()));
    Printout::Line* body = list.lines.data() + head;
    inTwoHalves(qsizetype(starts.size()), kGroupsWorthAThread, [&](qsizetype first, qsizetype last) {
        layOutGroups(sortedLines, starts, first, last, body);
        return last - first;
    });
    // The last group's total ends the list.
    list.lines.removeLast();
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
