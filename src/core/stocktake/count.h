#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A stock take: the stock lines expected in a set of locations, as they read when the count
// began, each with the figure counted for it, and the lines found where the list had none.
namespace stocktake {

struct CountLine {
    QString expected;      // the stock line as listed; empty for a found line
    QString found;         // a found line as adding it writes it; empty for an expected line
    QString counted;       // the figure typed or scanned; empty while not counted
    bool applied = false;  // its correction is committed to the data folder
    // Its correction was about to be committed when the count was last kept, and would leave the
    // stock file with the content whose digest is `pendingAfter`: the next apply tells from the
    // file whether it was made (the file reads so), not made (the file is still as listed), or
    // cannot be told (anything else: left for a recount).
    bool pending = false;
    QByteArray pendingAfter;
    bool operator==(const CountLine&) const = default;

    // A line listed, not counted yet; a pallet found where none was listed, with its figure.
    static CountLine listed(const QString& line) { return {line, {}, {}, false, false, {}}; }
    static CountLine foundPallet(const QString& line, const QString& figure) {
        return {{}, line, figure, false, false, {}};
    }

    bool isFound() const { return expected.isEmpty(); }
    // The stock line the count is about: the one expected, or the one found.
    const QString& line() const { return isFound() ? found : expected; }
};

struct Count {
    QString locations;  // what was counted, as the user named it: "A", "A01-A20", "Lines Shown"
    QList<CountLine> lines;
    // The digest (see listedcontent.h) of each stock file as its lines were listed, by the key of
    // the code (codeKey), brought forward as this count's own corrections change the file. A
    // correction is made only where the file still reads so: a line's text alone cannot tell a
    // pallet from an identical one beside it, nor a count already applied at another workstation.
    QHash<QString, QByteArray> listedAs;
    bool blind = false;  // the expected figures are hidden while counting
    bool operator==(const Count&) const = default;

    static Count of(const QString& locations) { return {locations, {}, {}, false}; }
};

// The key a stock code's lines are known by in a count: the code field without its blanks, in
// upper case, as every workstation finds the code's file.
QString codeKey(const QString& stockLine);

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
    bool whole = true;      // every line of the code is counted: its totals are the code's
};
QList<CodeTotal> totalsByCode(const Count& count);

// The refusal of a counted figure. It is stricter than the quantity box, which takes any text of
// six characters (the older program's files hold such quantities): a count is a plain number of
// units, a decimal point allowed, at most 6 characters, never a sign or a word that a reading
// would take for 0. Nothing when it is accepted.
std::optional<QString> refusalOfCountedFigure(const QString& figure);

}  // namespace stocktake
