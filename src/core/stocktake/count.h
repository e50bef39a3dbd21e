#pragma once

#include <QList>
#include <QString>

#include <optional>

// A stock take: the stock lines expected in a set of locations, as they read when the count
// began, each with the figure counted for it, and the lines found where the list had none.
namespace stocktake {

struct CountLine {
    QString expected;  // the stock line as listed; empty for a found line
    QString found;     // a found line as adding it writes it; empty for an expected line
    QString counted;   // the figure typed or scanned; empty while not counted
    bool applied = false;  // its correction is committed to the data folder
    // Its correction was about to be committed when the count was last kept: whether it was is
    // not known, so it is never made again but left for a recount.
    bool pending = false;
    bool operator==(const CountLine&) const = default;

    bool isFound() const { return expected.isEmpty(); }
    // The stock line the count is about: the one expected, or the one found.
    const QString& line() const { return isFound() ? found : expected; }
};

struct Count {
    QString locations;  // what was counted, as the user named it: "A", "A01-A20", "Lines Shown"
    QList<CountLine> lines;
    bool operator==(const Count&) const = default;
};

// How a line's count stands against what was expected.
enum class Variance {
    NotCounted,  // no figure yet: applying leaves the line alone
    Equal,
    More,
    Less,
    Missing,  // expected, counted 0: applying amends it to zero
    Found,    // not on the list: applying adds it
};

struct LineVariance {
    Variance kind = Variance::NotCounted;
    double expected = 0;
    double counted = 0;
    double difference = 0;  // counted less expected; 0 while not counted
};
LineVariance varianceOf(const CountLine& line);

// What was expected and counted of each stock code, in the order the codes first appear.
struct CodeTotal {
    QString stockCode;
    double expected = 0;
    double counted = 0;     // of the lines counted
    double difference = 0;  // of the lines counted
};
QList<CodeTotal> totalsByCode(const Count& count);

// The refusal of a typed figure: a count is a quantity as the quantity box takes one (at most 6
// characters, a number of units, a decimal point allowed), never a sign or a word a reading
// would take for 0. Nothing when it is accepted.
std::optional<QString> refusalOfFigure(const QString& figure);

}  // namespace stocktake
