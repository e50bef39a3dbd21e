/*
 * Applies a LineRule to the lines of a stock file and commits the result through StockRecord, and
 * appends a line to a file's raw content.
 */
#include "core/stock/rewrite.h"

#include "core/text/textformat.h"

std::optional<QStringList> applyLineRule(const QStringList& lines, const QString& selected,
                                         const LineRule& rule) {
    QStringList result;
    result.reserve(lines.size());
    bool matched = false;
    for (const QString& line : lines) {
        // With FirstMatch, only the first line equal to `selected` changes and later equal lines
        // are copied. Example: lines A, B, A with selected A give X, B, A with replacement X, or
        // B, A with no replacement.
        const bool changes =
            line == selected && (rule.scope == LineRule::Scope::EveryMatch || !matched);
        if (!changes) {
            result.append(line);
            continue;
        }
        matched = true;
        if (rule.replacement)
            result.append(*rule.replacement);
    }
    // Returning nothing, rather than an unchanged list, tells the caller the selected line is
    // gone.
    if (!matched)
        return std::nullopt;
    return result;
}

FileResult<StockRecord::Outcome> rewriteStockFile(StockRecord& record, const QString& code,
                                                  const QString& selected, const LineRule& rule,
                                                  const QByteArray& logRecord) {
    return record.commitStockChange(
        code, [&](const QByteArray& current) -> std::optional<StockRecord::StockChange> {
            // The lines as every reader sees them: the selected line was listed in this form.
            const std::optional<QStringList> lines =
                applyLineRule(readFileFields(current), selected, rule);
            // Returning nothing from the change function refuses the commit.
            if (!lines)
                return std::nullopt;
            return StockRecord::StockChange{crlfLines(*lines), logRecord};
        });
}

QByteArray withLineAdded(const QByteArray& current, const QString& line) {
    QByteArray content = current;
    // Empty content gets no line end of its own, and content already ending in a line end is left
    // as it is.
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += "\r\n";
    return content + crlfLines({line});
}
