#include "core/printouts/locationlabels.h"

#include "core/reports/allstock.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"

#include <algorithm>

namespace locationlabels {

namespace {

// One end of a range: what comes before its number, and the number's digits.
struct End {
    QString prefix;
    QString digits;
};

End split(const QString& location) {
    qsizetype start = location.size();
    while (start > 0 && location[start - 1].isDigit() && location[start - 1].unicode() < 0x80)
        --start;
    return {location.left(start), location.mid(start)};
}

Range refused(const QString& why) {
    return {{}, why};
}

}  // namespace

Range expand(const QString& typed) {
    const QString text = codepage::toUpper(typed.trimmed());
    if (text.isEmpty())
        return refused(QStringLiteral("You Have Not Entered A Location Or A Range Of Locations"));
    const QStringList ends = text.split(u'-');
    if (ends.size() > 2)
        return refused(QStringLiteral("Please Type A Range As First-Last, For Example A01-A40"));
    const QString first = ends.front().trimmed();
    const QString last = ends.back().trimmed();
    if (first.isEmpty() || last.isEmpty())
        return refused(QStringLiteral("Please Type A Range As First-Last, For Example A01-A40"));
    // The length is checked first, so every number below fits a 64-bit count.
    for (const QString& end : {first, last})
        if (end.size() > stockline::kKeyWidth)
            return refused(QStringLiteral("A Location Can Have At Most %1 Characters: %2")
                               .arg(stockline::kKeyWidth)
                               .arg(end));
    if (first == last)
        return {{first}, {}};
    const End from = split(first);
    const End to = split(last);
    if (from.digits.isEmpty() || to.digits.isEmpty())
        return refused(QStringLiteral("Both Ends Of The Range Must End In A Number"));
    if (from.prefix != to.prefix)
        return refused(QStringLiteral("Both Ends Of The Range Must Begin The Same: %1 And %2")
                           .arg(from.prefix, to.prefix));
    const qint64 begin = from.digits.toLongLong();
    const qint64 end = to.digits.toLongLong();
    if (end < begin)
        return refused(QStringLiteral("The Range Ends Before It Begins"));
    if (end - begin + 1 > kMostLabels)
        return refused(
            QStringLiteral("The Range Holds More Than %1 Locations, Please Print It In Parts")
                .arg(kMostLabels));
    const auto numbered = [&](qint64 number) {
        return from.prefix +
               QStringLiteral("%1").arg(number, int(from.digits.size()), 10, QChar(u'0'));
    };
    // Counting keeps the first end's width, so the last end must be typed in that width too;
    // "A001-A40" would otherwise end at A040, a location nobody typed.
    if (numbered(end) != last)
        return refused(
            QStringLiteral("Both Ends Of The Range Must Have Numbers Of The Same Width"));
    QStringList locations;
    locations.reserve(end - begin + 1);
    for (qint64 number = begin; number <= end; ++number)
        locations.append(numbered(number));
    return {locations, {}};
}

FileResult<QStringList> inUse(StockRecord& record) {
    const FileResult<QStringList> rows =
        allstock::collect(record, [](const QString& line) -> std::optional<QString> {
            const QString location = stockline::location(line).trimmed().toString();
            if (location.isEmpty())
                return std::nullopt;
            return location;
        });
    if (!rows.ok())
        return rows.error();
    QStringList locations = rows.value();
    // Sorted exactly first, so that locations differing only in letter case (a hand-edited
    // file) keep one order from run to run in the list order, which keeps equals as they come.
    std::sort(locations.begin(), locations.end());
    locations.erase(std::unique(locations.begin(), locations.end()), locations.end());
    sortInListOrder(locations);
    return locations;
}

LabelPrintout printout(const QStringList& locations, const LabelPaper& paper) {
    LabelPrintout labels{QStringLiteral("Location Labels"), paper, {}};
    labels.labels.reserve(locations.size());
    for (const QString& location : locations)
        labels.labels.append(
            Label{{{LabelItem::Kind::Barcode, location, QStringLiteral("Location")}}});
    return labels;
}

}  // namespace locationlabels
