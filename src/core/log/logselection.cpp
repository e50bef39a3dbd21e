/*
 * Picks records out of the log's fields for the viewer. The fields are grouped into records, and
 * each record the test accepts is written back as its kind, detail, time and separator lines. A
 * log cut inside a record is reported, not dropped.
 */
#include "core/log/logselection.h"

#include "core/log/transactionlog.h"

#include <functional>

namespace logselection {
namespace {

Selection keep(const QStringList& logFields,
               const std::function<bool(const transactionlog::Record&)>& wanted) {
    const transactionlog::Grouped grouped = transactionlog::groupRecords(logFields);
    Selection selection;
    selection.cutInsideRecord = grouped.cutInsideRecord;
    for (const transactionlog::Record& record : grouped.records)
        if (wanted(record))
            selection.lines << record.kind << record.detail << record.time << record.separator;
    return selection;
}

}  // namespace

Selection byKind(const QStringList& logFields, const QString& word) {
    // QString::contains counts letter case by default, so "issue" finds no record whose kind reads
    // "Issue".
    return keep(logFields, [&](const transactionlog::Record& r) { return r.kind.contains(word); });
}

Selection byDetail(const QStringList& logFields, const QString& text) {
    return keep(logFields,
                [&](const transactionlog::Record& r) { return r.detail.contains(text); });
}

}  // namespace logselection
