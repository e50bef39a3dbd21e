/*
 * Measures counted lines against the list, singly and by stock code, keys lines by code, and
 * checks typed figures.
 */
#include "core/stocktake/count.h"

#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"

#include <QHash>
#include <QRegularExpression>

namespace stocktake {

LineVariance varianceOf(const CountLine& line) {
    LineVariance variance;
    // A found line expects nothing, so its difference is its whole figure.
    variance.expected = line.isFound() ? 0 : stockline::quantityValue(line.expected);
    if (line.counted.isEmpty()) {
        // An uncounted found line is still Found, though applyCount skips it as uncounted.
        variance.kind = line.isFound() ? Variance::Found : Variance::NotCounted;
        return variance;
    }
    variance.counted = numberValue(line.counted);
    variance.difference = variance.counted - variance.expected;
    if (line.isFound())
        variance.kind = Variance::Found;
    else if (variance.counted == 0)
        variance.kind = variance.expected == 0 ? Variance::Equal : Variance::Missing;
    else if (variance.difference == 0)
        variance.kind = Variance::Equal;
    else
        variance.kind = variance.difference > 0 ? Variance::More : Variance::Less;
    return variance;
}

QString codeKey(const QString& stockLine) {
    return codepage::toUpper(stockline::stockCodeField(stockLine).trimmed().toString());
}

QList<CodeTotal> totalsByCode(const Count& count) {
    QList<CodeTotal> totals;
    QHash<QString, qsizetype> where;  // a count of many codes is totalled at every figure
    for (const CountLine& line : count.lines) {
        const QString code = stockline::stockCodeField(line.line()).trimmed().toString();
        auto at = where.constFind(code);
        if (at == where.constEnd()) {
            at = where.insert(code, totals.size());
            totals.append({code});
        }
        // Taken after any append, since appending may move the list's elements.
        CodeTotal* total = &totals[*at];
        const LineVariance variance = varianceOf(line);
        total->expected += variance.expected;
        if (!line.counted.isEmpty()) {
            total->counted += variance.counted;
            total->difference += variance.difference;
        } else {
            // The expected figure is still added, so expected covers every line while counted
            // covers only those counted.
            total->whole = false;
        }
    }
    return totals;
}

std::optional<QString> refusalOfCountedFigure(const QString& figure) {
    // Accepts "12", "12." and ".5"; refuses "-1", "1e3" and any figure over six characters.
    static const QRegularExpression kFigure(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (figure.size() > 6 || !kFigure.match(figure).hasMatch())
        return QStringLiteral("Invalid Quantity");
    return std::nullopt;
}

}  // namespace stocktake
