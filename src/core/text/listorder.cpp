#include "core/text/listorder.h"

#include "core/text/codepage.h"

#include <algorithm>
#include <array>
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

// Every code-page byte stands for one character of the Basic Multilingual Plane, so a byte folds
// to one UTF-16 unit and lines kept as bytes order exactly as their decoded text does.
char16_t foldedChar(char byte) {
    static const std::array<char16_t, 256> folds = [] {
        std::array<char16_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            table[b] = foldedChar(codepage::decode(QByteArrayView(&c, 1)).front());
        }
        return table;
    }();
    return folds[static_cast<unsigned char>(byte)];
}

const QChar* charsOf(const QString& text) {
    return text.constData();
}

const char* charsOf(QByteArrayView text) {
    return text.data();
}

// The first place at or after `from` and before `end` where the two differ as they stand, or
// `end`. Neighbours in a sorted list share long beginnings (a stock code and the blanks after
// it), so eight bytes are compared at once.
template <class Char>
qsizetype firstDifference(const Char* x, const Char* y, qsizetype from, qsizetype end) {
    constexpr qsizetype perWord = qsizetype(sizeof(quint64) / sizeof(Char));
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + perWord <= end; i += perWord) {
            quint64 a = 0, b = 0;
            std::memcpy(&a, x + i, sizeof a);
            std::memcpy(&b, y + i, sizeof b);
            if (a != b)
                return i + std::countr_zero(a ^ b) / int(8 * sizeof(Char));
        }
    }
    while (i < end && x[i] == y[i])
        ++i;
    return i;
}

// Orders as the case-insensitive comparison does, folding only where the two differ, from
// `from`, before which they are known to fold alike: no folded copy of any line is made.
template <class Text>
bool foldedLessFrom(const Text& a, const Text& b, qsizetype from) {
    const qsizetype common = std::min(a.size(), b.size());
    const auto* x = charsOf(a);
    const auto* y = charsOf(b);
    for (qsizetype i = firstDifference(x, y, from, common); i < common;
         i = firstDifference(x, y, i + 1, common)) {
        const char16_t fx = foldedChar(x[i]);
        const char16_t fy = foldedChar(y[i]);
        if (fx != fy)
            return fx < fy;
    }
    return a.size() < b.size();
}

template <class Text>
bool foldedLess(const Text& a, const Text& b) {
    return foldedLessFrom(a, b, 0);
}

// The first characters of a line folded and packed, most significant first, so that comparing
// two keys compares those characters in list order; a line shorter than the key is padded with
// zeros, which no character folds to, so it comes first as it does in the list order.
struct Key {
    quint64 first = 0;
    quint64 second = 0;
    auto operator<=>(const Key&) const = default;
};

// A string's key holds its first 8 characters, 16 bits each. Nothing where the line holds a zero
// character within them: its key could not tell it from a shorter line.
constexpr qsizetype keyChars(const QString&) {
    return 8;
}

std::optional<Key> keyOf(const QString& line) {
    quint64 half[2] = {0, 0};
    const qsizetype n = std::min(line.size(), keyChars(line));
    for (qsizetype i = 0; i < keyChars(line); ++i) {
        const char16_t folded = i < n ? foldedChar(line[i]) : 0;
        if (i < n && folded == 0)
            return std::nullopt;
        half[i / 4] = (half[i / 4] << 16) | folded;
    }
    return Key{half[0], half[1]};
}

// The code page's 256 bytes fold to fewer than 256 characters, so each byte's place among them,
// counted from 1, fits a byte and a key holds twice the characters: 16, enough to pass a stock
// sheet row's location and the blanks after it.
constexpr qsizetype keyChars(QByteArrayView) {
    return 16;
}

quint8 rankOf(char byte) {
    static const std::array<quint8, 256> ranks = [] {
        std::array<char16_t, 256> folds{};
        for (int b = 0; b < 256; ++b)
            folds[std::size_t(b)] = foldedChar(char(b));
        std::array<char16_t, 256> distinct = folds;
        std::sort(distinct.begin(), distinct.end());
        const auto end = std::unique(distinct.begin(), distinct.end());
        std::array<quint8, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] =
                quint8(1 + (std::lower_bound(distinct.begin(), end, folds[std::size_t(b)]) -
                            distinct.begin()));
        return table;
    }();
    return ranks[static_cast<unsigned char>(byte)];
}

std::optional<Key> keyOf(QByteArrayView line) {
    quint64 half[2] = {0, 0};
    const qsizetype n = std::min(line.size(), keyChars(line));
    for (qsizetype i = 0; i < keyChars(line); ++i)
        half[i / 8] = (half[i / 8] << 8) | (i < n ? rankOf(line[i]) : 0);
    return Key{half[0], half[1]};
}

// The places of `lines` in list order. Sorted by packed keys of the lines' first characters, each
// with the place of its line, so most comparisons are one of two numbers and no line is copied or
// moved until its place is known; lines whose keys are equal are compared from where the key ends.
template <class Lines>
std::vector<qsizetype> placesInListOrder(const Lines& lines) {
    struct Keyed {
        Key key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(lines.size());
    bool exact = true;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const std::optional<Key> key = keyOf(lines[i]);
        exact = exact && key.has_value();
        keyed.push_back({key.value_or(Key{}), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&lines, exact](const Keyed& a, const Keyed& b) {
        const auto& x = lines[a.index];
        const auto& y = lines[b.index];
        if (!exact)
            return foldedLess(x, y);
        if (a.key != b.key)
            return a.key < b.key;
        return foldedLessFrom(x, y,
                              std::min({qsizetype(x.size()), qsizetype(y.size()), keyChars(x)}));
    });
    std::vector<qsizetype> places;
    places.reserve(keyed.size());
    for (const Keyed& each : keyed)
        places.push_back(each.index);
    return places;
}

template <class Lines>
void moveIntoPlaces(Lines& list, const std::vector<qsizetype>& places) {
    Lines placed;
    placed.reserve(list.size());
    for (const qsizetype place : places)
        placed.push_back(std::move(list[place]));
    list = std::move(placed);
}

// Of equal lines, those of `first` go first. `take(fromFirst, at)` takes the line at `at` of
// the list it names.
template <class Lines, class Take>
void mergedOrder(const Lines& first, const Lines& second, Take&& take) {
    qsizetype i = 0, j = 0;
    const qsizetype m = qsizetype(first.size()), n = qsizetype(second.size());
    while (i < m || j < n) {
        if (j == n || (i < m && !foldedLess(second[j], first[i])))
            take(true, i++);
        else
            take(false, j++);
    }
}

}  // namespace

bool codePageListOrderLess(QByteArrayView a, QByteArrayView b) {
    return foldedLess(a, b);
}

void sortInListOrder(std::vector<QByteArrayView>& lines, std::vector<QByteArrayView>* alongside) {
    if (std::is_sorted(lines.cbegin(), lines.cend(), foldedLess<QByteArrayView>))
        return;
    const std::vector<qsizetype> places = placesInListOrder(lines);
    moveIntoPlaces(lines, places);
    if (alongside)
        moveIntoPlaces(*alongside, places);
}

void mergeInListOrder(const std::vector<QByteArrayView>& first,
                      const std::vector<QByteArrayView>& second,
                      const std::function<void(bool fromFirst, qsizetype at)>& take) {
    mergedOrder(first, second, take);
}

void sortInListOrder(QStringList& lines, QStringList* alongside) {
    if (std::is_sorted(lines.cbegin(), lines.cend(), foldedLess<QString>))
        return;
    const std::vector<qsizetype> places = placesInListOrder(lines);
    moveIntoPlaces(lines, places);
    if (alongside)
        moveIntoPlaces(*alongside, places);
}

QStringList mergedInListOrder(QStringList first, QStringList second) {
    QStringList merged;
    merged.reserve(first.size() + second.size());
    mergedOrder(first, second, [&](bool fromFirst, qsizetype at) {
        merged.append(std::move((fromFirst ? first : second)[at]));
    });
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
