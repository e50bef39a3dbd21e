/*
 * Lays a count out as fixed-width text rows built from padded cells and right-aligned figures.
 * varianceSheet puts the rows under a dated title with their headings. Headings and rows line up
 * only while they agree with the three width constants.
 */
#include "core/stocktake/variances.h"

#include "core/stock/stockline.h"
#include "core/text/numbers.h"

namespace stocktake {
namespace {

constexpr qsizetype kKey = 10;
constexpr qsizetype kDescription = 20;
constexpr qsizetype kFigure = 8;

// Trims, cuts to `width` and pads to width + 1, so each cell ends in a space: "A01" at width 10
// becomes eleven characters.
QString cell(QStringView text, qsizetype width) {
    return text.trimmed().left(width).toString().leftJustified(width + 1);
}

QString figure(double value) {
    return numberText(value).rightJustified(kFigure);
}

// A plus sign only above zero; zero and below are written as numberText writes them.
QString signedFigure(double value) {
    return (value > 0 ? QStringLiteral("+") + numberText(value) : numberText(value))
        .rightJustified(kFigure);
}

}  // namespace

QString markOf(Variance kind) {
    switch (kind) {
        case Variance::More:
            return QStringLiteral("MORE");
        case Variance::Less:
            return QStringLiteral("LESS");
        case Variance::Missing:
            return QStringLiteral("MISSING");
        case Variance::Found:
            return QStringLiteral("FOUND");
        case Variance::Equal:
        case Variance::NotCounted:
            break;
    }
    return {};
}

QString rowHeading() {
    return QStringLiteral(
        "Loc        Part No.   Batch      Description          Expected Counted"
        "    Diff");
}

// Three 11-column cells and a 21-column description make 54, where a row's expected figure starts.
QString totalsHeading() {
    return QStringLiteral("Part No.").leftJustified(3 * (kKey + 1) + kDescription + 1) +
           QStringLiteral("Expected Counted    Diff");
}

QString rowOf(const CountLine& line) {
    const QString& stock = line.line();
    const LineVariance variance = varianceOf(line);
    // A found pallet has no expected figure, and an uncounted line has no counted figure or
    // difference; those columns are blanks, and the final trim drops the space left by an empty
    // mark.
    const bool counted = !line.counted.isEmpty();
    return (cell(stockline::location(stock), kKey) + cell(stockline::stockCodeField(stock), kKey) +
            cell(stockline::batchField(stock), kKey) +
            cell(stockline::description(stock), kDescription) +
            (line.isFound() ? QString(kFigure, u' ') : figure(variance.expected)) +
            (counted ? figure(variance.counted) : QString(kFigure, u' ')) +
            (counted ? signedFigure(variance.difference) : QString(kFigure, u' ')) + u' ' +
            markOf(variance.kind))
        .trimmed();
}

QString rowOf(const CodeTotal& total) {
    // Blanks stand for the batch and description columns: 54 less the code's own 11.
    return (cell(total.stockCode, kKey) +
            QString(3 * (kKey + 1) + kDescription + 1 - (kKey + 1), u' ') + figure(total.expected) +
            figure(total.counted) + signedFigure(total.difference) +
            (total.whole ? QString() : QStringLiteral(" PARTLY COUNTED")))
        .trimmed();
}

Printout varianceSheet(const Count& count, const QDate& printedOn) {
    Printout sheet = Printout::titledAndDated(
        QStringLiteral("Stock Take Variances"), 10, 30, QStringLiteral("STOCK TAKE VARIANCES"),
        {Printout::Line{},
         {QStringLiteral("LOCATIONS COUNTED: ") + count.locations, true},
         Printout::Line{}},
        printedOn.toString(QStringLiteral("dd/MM/yyyy")));
    sheet.add(rowHeading());
    sheet.addEmpty();
    // A line is added with true where it differs or was found.
    for (const CountLine& line : count.lines)
        sheet.add(rowOf(line), varianceOf(line).difference != 0 || line.isFound());
    sheet.addEmpty();
    sheet.add(QStringLiteral("Totals By Stock Code"), true);
    for (const CodeTotal& total : totalsByCode(count))
        sheet.add(rowOf(total));
    return sheet;
}

}  // namespace stocktake
