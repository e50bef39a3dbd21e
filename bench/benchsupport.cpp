/*
 * Helpers shared by both bench tools. fail prints its message on stderr and ends the process with
 * status 2, and listing and allLines read every stock line through allstock.
 */
#include "benchsupport.h"

#include "core/folder/datafolder.h"
#include "core/reports/allstock.h"
#include "core/text/codepagelines.h"

#include <cstdio>
#include <cstdlib>

namespace benchsupport {

void fail(const char* what) {
    std::fprintf(stderr, "radu2_bench: %s\n", what);
    std::exit(2);
}

std::shared_ptr<const CodePageLines> listing(StockRecord& record) {
    return std::make_shared<const CodePageLines>(allstock::collectLines(record).value());
}

QStringList allLines(DataFolder& folder) {
    return allstock::collect(folder, [](const QString& line) { return std::optional(line); })
        .value();
}

}  // namespace benchsupport
