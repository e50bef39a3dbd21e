#include "core/stocktake/countset.h"

#include "core/printouts/locationlabels.h"
#include "core/reports/allstock.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"

#include <QSet>


namespace stocktake {
namespace {

// Location by location, as the count sheet orders them, so the counter walks the aisle once.
Count countOf(const QString& locations, const QStringList& lines) {
    Count count{locations, {}};
    count.lines.reserve(lines.size());
    for (const QString& line : inListOrderOfRows(lines, [](const QString& l) {
             return stockline::locationFirst(l);
         }))
        count.lines.append({line, {}, {}, false});
    return count;
}

}  // namespace

FileResult<Listed> countOfLocations(const DataFolder& folder, const QString& locations) {
    const QString typed = codepage::toUpper(locations.trimmed());
    if (typed.isEmpty())
        return Listed{{}, QStringLiteral("Type The Locations To Count, A Range Or Their First Letters")};
    std::function<bool(const QString&)> within;
    QSet<QString> inRange;
    if (typed.contains(u'-')) {
        const locationlabels::Range range = locationlabels::expand(typed);
        if (!range.refusal.isEmpty())
            return Listed{{}, range.refusal};
        inRange = QSet<QString>(range.locations.begin(), range.locations.end());
        within = [&](const QString& location) { return inRange.contains(location); };
    } else {
        within = [&](const QString& location) { return location.startsWith(typed); };
    }
    const FileResult<QStringList> lines =
        allstock::collect(folder, [&](const QString& line) -> std::optional<QString> {
            const QString location =
                codepage::toUpper(stockline::location(line).trimmed().toString());
            return within(location) ? std::optional(line) : std::nullopt;
        });
    if (!lines.ok())
        return lines.error();
    return Listed{countOf(typed, lines.value()), {}};
}

Count countOfLines(const QStringList& shownLines) {
    return countOf(QStringLiteral("Lines Shown"), shownLines);
}

}  // namespace stocktake
