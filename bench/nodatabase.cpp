// The database operations in radu2_bench, which keeps to data folders so that its runs load no
// database library: each says where it is to be run instead.
#include "databasewarehouse.h"

#include "benchsupport.h"

#include "core/record/stockrecord.h"

namespace databasewarehouse {

namespace {

[[noreturn]] void elsewhere() {
    benchsupport::fail("radu2_bench works on data folders: run radu2_bench_db for a database");
}

}  // namespace

std::unique_ptr<StockRecord> open(const QString&) {
    elsewhere();
}

void generate(const QString&, int) {
    elsewhere();
}

void writePeerTransactions(const QString&, const QString&, int) {
    elsewhere();
}

void writePeerBenchScript(const QString&, int) {
    elsewhere();
}

}  // namespace databasewarehouse
