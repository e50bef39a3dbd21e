// The day's log "eod" and the history files of cleared days, which hold its records unchanged:
// as the log viewer and the end-of-day report read the log's fields, and as the history reads
// the records of each file, matches them to a search and totals them.
#include "core/log/history.h"
#include "core/log/logselection.h"
#include "core/log/transactionlog.h"
#include "fuzzinput.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fileBytes(data, size);

    const transactionlog::Contents log = transactionlog::contentsOf(bytes);
    log.isEmpty();
    transactionlog::groupRecords(log.fields);
    logselection::byKind(log.fields, QStringLiteral("Issue"));
    logselection::byDetail(log.fields, QStringLiteral("B4711"));

    const QDate day(2026, 12, 3);
    using Match = history::Query::Match;
    for (const history::Query& query :
         {history::Query{day, day, Match::Text, QString()},
          history::Query{day, day, Match::Text, QStringLiteral("ab100")},
          history::Query{day, day, Match::Batch, QStringLiteral("b4711")}}) {
        const history::Found found =
            history::recordsOf(bytes, QStringLiteral("History/2026-12-03.eod"), day, query);
        history::linesOf(found.entries);
        history::totalLines(found.entries);
    }
    return 0;
}
