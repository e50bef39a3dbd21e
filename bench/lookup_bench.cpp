// The lookup runs on every keystroke in the stock code box. It must stay well under a millisecond
// however many stock files the shared folder holds: here 20,000, most keystrokes naming no file.

#include "platform/textformat.h"
#include "stock/datafolder.h"
#include "stock/stockline.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStockFiles = 20000;

QString codeOf(int i) {
    return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}

// One generated warehouse for all benchmarks: 20,000 stock files of five lines each, plus a few
// whose names are in mixed case, which only the folder index finds for a code typed otherwise.
struct Warehouse {
    Warehouse() {
        for (int i = 0; i < kStockFiles; ++i)
            write(i % 1000 == 0 ? QStringLiteral("Mixed%1").arg(i) : codeOf(i));
    }
    void write(const QString& code) {
        QStringList lines;
        for (int n = 0; n < 5; ++n)
            lines.append(stockline::build(code, QStringLiteral("B%1").arg(n), QStringLiteral("ITEM"),
                                          QString::number(n + 1), QStringLiteral("A%1").arg(n)));
        QFile file(dir.filePath(code));
        if (!file.open(QIODevice::WriteOnly) || file.write(crlfLines(lines)) < 0)
            std::abort();
    }
    QTemporaryDir dir;
};

Warehouse& warehouse() {
    static Warehouse instance;
    return instance;
}

void lookup(benchmark::State& state, const QString& typed, bool expectFile) {
    DataFolder folder(warehouse().dir.path());
    for (auto _ : state) {
        const std::optional<QString> file = folder.findStockFile(typed);
        if (file.has_value() != expectFile)
            state.SkipWithError("unexpected lookup result");
        if (file)
            benchmark::DoNotOptimize(folder.readStockLines(*file));
    }
}

void BM_LookupCodeAsStored(benchmark::State& state) {
    lookup(state, QStringLiteral("P12345"), true);
}
void BM_LookupCodeTypedInLowerCase(benchmark::State& state) {
    lookup(state, QStringLiteral("p12345"), true);
}
void BM_LookupPrefixNamingNoFile(benchmark::State& state) {
    lookup(state, QStringLiteral("P1234"), false);
}
void BM_LookupMixedCaseFileFromTheIndex(benchmark::State& state) {
    lookup(state, QStringLiteral("MIXED12000"), true);
}

BENCHMARK(BM_LookupCodeAsStored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupCodeTypedInLowerCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPrefixNamingNoFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMixedCaseFileFromTheIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    warehouse();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
