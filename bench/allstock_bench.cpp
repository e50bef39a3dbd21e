// The searches and listings over all stock read every stock file of the shared folder. They
// should cost no more than about 1.5 times what `grep -rF` takes over the same folder, measured
// here side by side on a generated warehouse of 20,000 stock codes and 100,000 stock lines.

#include "platform/clock.h"
#include "platform/listorder.h"
#include "platform/textformat.h"
#include "reports/allstock.h"
#include "reports/stockprintouts.h"
#include "reports/stocksheetrows.h"
#include "stock/datafolder.h"
#include "stock/stockline.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Names are P followed by the number padded to five digits, so they stay the same width up to
// 100,000 codes.
constexpr int kCodes = 20000;
constexpr int kLinesPerCode = 5;
// An odd count, so the median is one measured run: with 5, the third fastest after sorting.
constexpr int kRounds = 5;

// A clock that never moves, handed to the stock list printout so every run lays out the same text.
class NoClock final : public Clock {
public:
    QDate today() const override { return {2026, 1, 1}; }
    QTime now() const override { return {0, 0}; }
};

// Each code gets its own file of five lines: batches B0 to B4, quantities 1 to 5, and location
// A((code*7+n)%5000). For example, code 617 with n 2 gives 4321, so P00617 holds the searched
// location.
void generate(const QString& folder) {
    for (int code = 0; code < kCodes; ++code) {
        const QString name = QStringLiteral("P%1").arg(code, 5, 10, QLatin1Char('0'));
        QStringList lines;
        for (int n = 0; n < kLinesPerCode; ++n)
            lines.append(stockline::build(name, QStringLiteral("B%1").arg(n), QStringLiteral("WIDGET %1").arg(code % 97),
                                          QString::number(1 + n), QStringLiteral("A%1").arg((code * 7 + n) % 5000)));
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(crlfLines(lines)) < 0)
            std::abort();
    }
    // The eod file is only created, left empty, and is scanned by grep like the stock files.
    QFile eod(folder + QStringLiteral("eod"));
    if (!eod.open(QIODevice::WriteOnly))
        std::abort();
}

// The median of several timed runs, in milliseconds.
double medianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorting the times puts the median at index size/2, index 2 of 5.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    // QTemporaryDir's path has no trailing slash, and generate and DataFolder join names straight
    // onto it.
    const QString folderPath = dir.path() + u'/';
    generate(folderPath);
    DataFolder folder(folderPath);
    const NoClock clock;

    const double grep = medianMs([&] {
        // Run through sh so the redirect works. The path is single-quoted, and execute blocks, so
        // process start-up counts in grep's time.
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("grep -rF A4321 '%1' > /dev/null").arg(folderPath)});
    });
    const double search = medianMs([&] {
        const QString text = QStringLiteral("A4321");
        // The filter keeps only lines holding the text, and collect also gets the text as bytes.
        // Sorting is timed too, as the listing sorts what it finds.
        QStringList found = allstock::collect(
                                folder, [&](const QString& line) { return line.contains(text) ? std::optional(line) : std::nullopt; },
                                text.toLatin1())
                                .value();
        sortInListOrder(found);
    });
    const double completeList = medianMs([&] {
        // Every line, unfiltered, then sorted and laid out; the printout is discarded.
        QStringList lines = allstock::collect(folder, [](const QString& line) { return std::optional(line); }).value();
        sortInListOrder(lines);
        (void)stockprintouts::fullStockList(lines, clock);
    });
    const double allLocations = medianMs([&] {
        // Each line becomes its by-location row before sorting, so the rows are ordered rather
        // than the raw lines.
        QStringList rows = allstock::collect(folder, [](const QString& line) {
                               return std::optional(stocksheetrows::row(line, stocksheetrows::Kind::ByLocation));
                           }).value();
        sortInListOrder(rows);
        (void)stockprintouts::stockItemsByLocation(rows);
    });

    std::printf("warehouse: %d stock codes, %d stock lines; median of %d runs\n", kCodes, kCodes * kLinesPerCode, kRounds);
    std::printf("%-28s %9.1f ms\n", "grep -rF", grep);
    // Each figure is also shown as a ratio to grep's median.
    std::printf("%-28s %9.1f ms  %.2fx grep\n", "search", search, search / grep);
    std::printf("%-28s %9.1f ms  %.2fx grep\n", "complete stock list", completeList, completeList / grep);
    std::printf("%-28s %9.1f ms  %.2fx grep\n", "print all locations", allLocations, allLocations / grep);
    return 0;
}
