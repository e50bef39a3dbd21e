#include "core/stocktake/countset.h"

#include "core/printouts/locationlabels.h"
#include "core/reports/allstock.h"
#include "core/stock/stockline.h"
#include "core/stocktake/correction.h"
#include "core/stocktake/listedcontent.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"
#include "core/text/textformat.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace stocktake {
namespace {

QString locationKey(const QString& line) {
    return codepage::toUpper(stockline::location(line).trimmed().toString());
}

QString codeText(const QString& line) {
    return stockline::stockCodeField(line).trimmed().toString();
}

// The codes of `lines` by key, each with the code as its first line writes it, in order.
QList<std::pair<QString, QString>> codesOf(const QStringList& lines) {
    QList<std::pair<QString, QString>> codes;
    QSet<QString> seen;
    for (const QString& line : lines)
        if (const QString key = codeKey(line); !seen.contains(key)) {
            seen.insert(key);
            codes.append({key, codeText(line)});
        }
    return codes;
}

// Takes one occurrence of `line` out of `lines`; whether there was one.
bool takeOne(QStringList& lines, const QString& line) {
    const qsizetype at = lines.indexOf(line);
    if (at < 0)
        return false;
    lines.removeAt(at);
    return true;
}

// The lines of the code `key` that the stock file `content` holds where `wanted` says.
template <class Wanted>
QStringList linesOfCode(const QByteArray& content, const QString& key, const Wanted& wanted) {
    QStringList lines;
    for (const QString& line : readFileFields(content))
        if (!line.isEmpty() && codeKey(line) == key && wanted(locationKey(line)))
            lines.append(line);
    return lines;
}

}  // namespace

void sortByLocation(QList<CountLine>& lines) {
    QList<std::pair<QString, CountLine>> keyed;
    keyed.reserve(lines.size());
    for (CountLine& line : lines)
        keyed.append({stockline::locationFirst(line.line()), std::move(line)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return listOrderLess(a.first, b.first); });
    lines.clear();
    for (auto& [key, line] : keyed)
        lines.append(std::move(line));
}

FileResult<Listed> countOfLocations(StockRecord& record, const QString& locations) {
    const QString typed = codepage::toUpper(locations.trimmed());
    if (typed.isEmpty())
        return Listed{
            {}, QStringLiteral("Type The Locations To Count, A Range Or Their First Letters")};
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
    // The listing finds the codes; each code's lines are then taken from the one reading of its
    // file that its digest is made of, so what is listed and what is compared are one content.
    const FileResult<QStringList> listing =
        allstock::collect(record, [&](const QString& line) -> std::optional<QString> {
            return within(locationKey(line)) ? std::optional(line) : std::nullopt;
        });
    if (!listing.ok())
        return listing.error();
    Count count = Count::of(typed);
    for (const auto& [key, code] : codesOf(listing.value())) {
        const FileResult<std::optional<QByteArray>> content = currentContent(record, code);
        if (!content.ok())
            return content.error();
        QStringList lines;
        if (content.value()) {
            lines = linesOfCode(*content.value(), key, within);
            count.listedAs.insert(key, contentDigest(*content.value()));
        } else {  // several files read as the code: listed, but corrected only once one is gone
            for (const QString& line : listing.value())
                if (codeKey(line) == key)
                    lines.append(line);
        }
        for (const QString& line : lines)
            count.lines.append(CountLine::listed(line));
    }
    sortByLocation(count.lines);
    return Listed{count, {}};
}

FileResult<Count> countOfLines(StockRecord& record, const QStringList& shownLines) {
    Count count = Count::of(QStringLiteral("Lines Shown"));
    QHash<QString, QStringList> shownOfCode;
    for (const QString& line : shownLines)
        shownOfCode[codeKey(line)].append(line);
    for (const auto& [key, code] : codesOf(shownLines)) {
        const FileResult<std::optional<QByteArray>> content = currentContent(record, code);
        if (!content.ok())
            return content.error();
        if (!content.value())
            continue;
        QStringList standing =
            linesOfCode(*content.value(), key, [](const QString&) { return true; });
        const QStringList& shown = shownOfCode[key];
        if (std::all_of(shown.begin(), shown.end(),
                        [&](const QString& line) { return takeOne(standing, line); }))
            count.listedAs.insert(key, contentDigest(*content.value()));
    }
    for (const QString& line : shownLines)
        count.lines.append(CountLine::listed(line));
    sortByLocation(count.lines);
    return count;
}

FileResult<std::optional<QString>> addFoundLine(StockRecord& record, Count& count,
                                                const QString& foundLine, const QString& figure) {
    const QString key = codeKey(foundLine);
    const QString location = locationKey(foundLine);
    const FileResult<std::optional<QByteArray>> content =
        currentContent(record, codeText(foundLine));
    if (!content.ok())
        return content.error();
    if (content.value()) {
        QStringList standing =
            linesOfCode(*content.value(), key, [&](const QString& at) { return at == location; });
        for (const CountLine& line : count.lines)
            if (codeKey(line.line()) == key && locationKey(line.line()) == location)
                if (const std::optional<QString> now = lineAsItStands(line))
                    takeOne(standing, *now);
        if (!standing.isEmpty())
            return std::optional(
                QStringLiteral("%1 At %2 Was Added Since The Count Was Listed; List The Locations "
                               "Again To Count It")
                    .arg(codeText(foundLine), stockline::location(foundLine).trimmed()));
        if (!count.listedAs.contains(key))
            count.listedAs.insert(key, contentDigest(*content.value()));
    }
    count.lines.append(CountLine::foundPallet(foundLine, figure));
    sortByLocation(count.lines);
    return std::optional<QString>();
}

FileResult<QStringList> listAgain(StockRecord& record, Count& count, const QSet<QString>& keys) {
    QStringList listedAgain;
    for (const QString& key : keys) {
        const auto first =
            std::find_if(count.lines.begin(), count.lines.end(),
                         [&](const CountLine& l) { return codeKey(l.line()) == key; });
        if (first == count.lines.end())
            continue;
        const FileResult<std::optional<QByteArray>> content =
            currentContent(record, codeText(first->line()));
        if (!content.ok())
            return content.error();
        if (!content.value())
            continue;  // several files read as the code: nothing can be corrected until one goes
        QSet<QString> locations;
        for (const CountLine& line : count.lines)
            if (codeKey(line.line()) == key)
                locations.insert(locationKey(line.line()));
        QStringList fresh = linesOfCode(*content.value(), key,
                                        [&](const QString& at) { return locations.contains(at); });
        for (const CountLine& line : count.lines)
            if (line.applied && codeKey(line.line()) == key)
                if (const std::optional<QString> now = lineAsItStands(line))
                    takeOne(fresh, *now);
        // No figure of the code stands: a line's text cannot tell which of two identical pallets
        // it was counted on, nor whether a pallet found was added meanwhile by someone else.
        // The lines expected give way to the lines that stand now; a found pallet stays, its
        // figure dropped, so it is added only when counted again beside what now stands.
        count.lines.removeIf([&](const CountLine& line) {
            return !line.applied && !line.isFound() && codeKey(line.line()) == key;
        });
        for (CountLine& line : count.lines)
            if (codeKey(line.line()) == key && !line.applied) {
                line.pending = false;
                line.counted.clear();
                listedAgain.append(line.line());
            }
        for (const QString& line : fresh)
            count.lines.append(CountLine::listed(line));
        listedAgain += fresh;
        count.listedAs.insert(key, contentDigest(*content.value()));
    }
    sortByLocation(count.lines);
    return listedAgain;
}

}  // namespace stocktake
