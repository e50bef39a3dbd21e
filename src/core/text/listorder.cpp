#include "core/text/listorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

bool listOrderLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

namespace {

char16_t foldedChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// The first place at or after `from` and before `end` where the two differ as they stand, or
// `end`. Neighbours in a sorted list share long beginnings (a stock code and the blanks after
// it), so four characters are compared at once.
qsizetype firstDifference(const QChar* x, const QChar* y, qsizetype from, qsizetype end) {
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= end; i += 4) {
            quint64 a = 0, b = 0;
            std::memcpy(&a, x + i, sizeof a);
            std::memcpy(&b, y + i, sizeof b);
            if (a != b)
                return i + std::countr_zero(a ^ b) / 16;
        }
    }
    while (i < end && x[i] == y[i])
        ++i;
    return i;
}

// Orders as the case-insensitive comparison does, folding only where the two differ, from
// `from`, before which they are known to fold alike: no folded copy of any line is made.
bool foldedLessFrom(const QString& a, const QString& b, qsizetype from) {
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = firstDifference(x, y, from, common); i < common;
         i = firstDifference(x, y, i + 1, common)) {
        const char16_t fx = foldedChar(x[i]);
        const char16_t fy = foldedChar(y[i]);
        if (fx != fy)
            return fx < fy;
    }
    return a.size() < b.size();
}

bool foldedLess(const QString& a, const QString& b) {
    return foldedLessFrom(a, b, 0);
}

// The first characters of a line folded and packed, most significant first, so that comparing
// two keys compares those characters in list order; a line shorter than the key is padded with
// zeros, which no character folds to, so it comes first as it does in the list order.
constexpr qsizetype kKeyChars = 8;
struct Key {
    quint64 first = 0;  // characters 0 to 3
    quint64 second = 0;  // characters 4 to 7
    auto operator<=>(const Key&) const = default;
};

// Nothing where the line holds a zero character within its first characters: its key could not
// tell it from a shorter line.
std::optional<Key> keyOf(const QString& line) {
    quint64 half[2] = {0, 0};
    const qsizetype n = std::min(line.size(), kKeyChars);
    for (qsizetype i = 0; i < kKeyChars; ++i) {
        const char16_t folded = i < n ? foldedChar(line[i]) : 0;
        if (i < n && folded == 0)
            return std::nullopt;
        half[i / 4] = (half[i / 4] << 16) | folded;
    }
    return Key{half[0], half[1]};
}

// The places of `lines` in list order. Sorted by packed keys of the lines' first characters, each
// with the place of its line, so most comparisons are one of two numbers and no line is copied or
// moved until its place is known; lines whose keys are equal are compared from where the key ends.
std::vector<qsizetype> placesInListOrder(const QStringList& lines) {
    struct Keyed {
        Key key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(lines.size());
    bool exact = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<Key> key = keyOf(lines[i]);
        exact = exact && key.has_value();
        keyed.push_back({key.value_or(Key{}), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&lines, exact](const Keyed& a, const Keyed& b) {
        if (!exact)
            return foldedLess(lines[a.index], lines[b.index]);
        if (a.key != b.key)
            return a.key < b.key;
        const QString& x = lines[a.index];
        const QString& y = lines[b.index];
        return foldedLessFrom(x, y, std::min({x.size(), y.size(), kKeyChars}));
    });
    std::vector<qsizetype> places;
    places.reserve(keyed.size());
    for (const Keyed& each : keyed)
        places.push_back(each.index);
    return places;
}

void moveIntoPlaces(QStringList& list, const std::vector<qsizetype>& places) {
    QStringList placed;
    placed.reserve(list.size());
    for (const qsizetype place : places)
        placed.append(std::move(list[place]));
    list = std::move(placed);
}

}  // namespace

void sortInListOrder(QStringList& lines, QStringList* alongside) {
    if (std::is_sorted(lines.cbegin(), lines.cend(), foldedLess))
        return;
    const std::vector<qsizetype> places = placesInListOrder(lines);
    moveIntoPlaces(lines, places);
    if (alongside)
        moveIntoPlaces(*alongside, places);
}

QStringList mergedInListOrder(QStringList first, QStringList second, QStringList* alongside,
                              QStringList secondAlongside) {
    QStringList merged, mergedAlongside;
    merged.reserve(first.size() + second.size());
    if (alongside)
        mergedAlongside.reserve(merged.capacity());
    qsizetype i = 0, j = 0;
    const auto take = [&](QStringList& from, QStringList* fromAlongside, qsizetype& at) {
        merged.append(std::move(from[at]));
        if (alongside)
            mergedAlongside.append(std::move((*fromAlongside)[at]));
        ++at;
    };
    // Of equal lines, those of `first` go first.
    while (i < first.size() || j < second.size()) {
        if (j == second.size() || (i < first.size() && !foldedLess(second[j], first[i])))
            take(first, alongside, i);
        else
            take(second, &secondAlongside, j);
    }
    if (alongside)
        *alongside = std::move(mergedAlongside);
    return merged;
}

QStringList inListOrderOfRows(const QStringList& lines,
                              const std::function<QString(const QString&)>& rowOf) {
    QStringList rows;
    rows.reserve(lines.size());
    for (const QString& line : lines)
        rows.append(rowOf(line));
    QStringList ordered = lines;
    sortInListOrder(rows, &ordered);
    return ordered;
}
