#include "core/printouts/stockprintouts.h"

#include "core/ports/clock.h"
#include "core/ports/twohalves.h"
#include "core/stock/stockline.h"
#include "core/text/numbers.h"

#include <vector>

namespace stockprintouts {
namespace {

const QString kCountHeading = QStringLiteral(
    "Loc         Part No.    Batch       Description                              Qty  Actual");

// Below this many stock codes a second thread costs more than it saves.
constexpr qsizetype kGroupsWorthAThread = 4096;

// Each stock code's group of a sorted list: where its lines begin, and its total.
struct Groups {
    std::vector<qsizetype> starts;
    std::vector<double> totals;

    qsizetype count() const { return qsizetype(starts.size()); }
    qsizetype end(qsizetype group, qsizetype lineCount) const {
        return group + 1 < count() ? starts[std::size_t(group + 1)] : lineCount;
    }
    // Where a group begins in the printout's body: two printed lines for each stock line before
    // it, and two for each group before it (its total and an empty line).
    qsizetype bodyStart(qsizetype group) const {
        return 2 * starts[std::size_t(group)] + 2 * group;
    }
};

Groups groupsOf(const CodePageLines& lines) {
    Groups groups;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i == 0 ||
            stockline::stockCode(lines.bytes(i)) != stockline::stockCode(lines.bytes(i - 1)))
            groups.starts.push_back(i);
    // A million quantities are read in two halves at once.
    for (std::vector<double>&half :
         inTwoHalves(groups.count(), kGroupsWorthAThread, [&](qsizetype first, qsizetype last) {
             std::vector<double> totals;
             totals.reserve(std::size_t(last - first));
             for (qsizetype group = first; group < last; ++group) {
                 double total = 0;
                 for (qsizetype i = groups.starts[std::size_t(group)];
                      i < groups.end(group, lines.size()); ++i)
                     total += stockline::quantityValue(lines.bytes(i));
                 totals.push_back(total);
             }
             return totals;
         }))
        groups.totals.insert(groups.totals.end(), half.begin(), half.end());
    return groups;
}

// The body's line `at`: a group's lines each followed by an empty one, then its total, then an
// empty line before the next group.
Printout::Line bodyLine(const CodePageLines& lines, const Groups& groups, qsizetype at) {
    // The last group that begins at or before `at`: the first begins at 0.
    qsizetype group = 0, later = groups.count();
    while (later - group > 1) {
        const qsizetype middle = group + (later - group) / 2;
        (groups.bodyStart(middle) <= at ? group : later) = middle;
    }
    const qsizetype start = groups.starts[std::size_t(group)];
    const qsizetype within = at - groups.bodyStart(group);
    const qsizetype stockLines = groups.end(group, lines.size()) - start;
    if (within < 2 * stockLines)
        return within % 2 == 0 ? Printout::Line{lines.text(start + within / 2)} : Printout::Line{};
    if (within == 2 * stockLines)
        return {QStringLiteral("Total: ") + numberText(groups.totals[std::size_t(group)])};
    return {};
}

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

Printout fullStockList(std::shared_ptr<const CodePageLines> sortedLines, const Clock& clock) {
    Printout list = Printout::titledAndDated(QStringLiteral("Full Stock List"), 11, 35,
                                             QStringLiteral("FULL STOCK LIST"), {Printout::Line{}},
                                             clock.shortDate());
    list.add(QStringLiteral(
        "Part No.    Batch       Description                               Qty     Loc"));
    list.addEmpty();
    if (sortedLines->isEmpty()) {
        list.add(QStringLiteral("Total: ") + numberText(0));
        return list;
    }
    // Each stock code's group closed by its total; the lines are made as they are printed, so a
    // list of a million lines is never held as strings. The last group's total ends the list.
    auto groups = std::make_shared<const Groups>(groupsOf(*sortedLines));
    list.body.count = 2 * sortedLines->size() + 2 * groups->count() - 1;
    list.body.lineAt = [lines = std::move(sortedLines), groups](qsizetype at) {
        return bodyLine(*lines, *groups, at);
    };
    return list;
}

Printout stockItemsByLocation(std::shared_ptr<const CodePageLines> rows) {
    Printout sheet = Printout::titled(QStringLiteral("Stock Items By Location"), 11, 30,
                                      QStringLiteral("STOCK ITEMS BY LOCATION"), true);
    for (int i = 0; i < 3; ++i)
        sheet.add(QString(), true);
    sheet.add(kCountHeading, true);
    sheet.addEmpty();
    // Double-spaced, each row made as it is printed: the sheet of all locations has a row for
    // every stock line.
    sheet.body.count = 2 * rows->size();
    sheet.body.lineAt = [rows = std::move(rows)](qsizetype at) {
        return at % 2 == 0 ? Printout::Line{rows->text(at / 2)} : Printout::Line{};
    };
    return sheet;
}

}  // namespace stockprintouts
