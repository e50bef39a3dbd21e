#pragma once

#include "core/record/stockrecord.h"
#include "core/sys/fileerror.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one way an existing stock line changes: the stock file is read under the writer lock, the
// line the user selected (as it was listed) is found in it, changed or left out by the command's
// rule, and the file is committed together with the command's log record.
struct LineRule {
    // Amend and the issues change only the first line equal to the selected one (a later
    // identical line is an equal lot and stays as it is); quarantine and release change every
    // identical line.
    enum class Scope { FirstMatch, EveryMatch };
    Scope scope = Scope::FirstMatch;
    // What a matching line becomes; nothing leaves it out.
    std::optional<QString> replacement;
};

// The lines of a file (as read) with the rule applied to those equal to `selected`; nothing when
// no line equals it any more.
std::optional<QStringList> applyLineRule(const QStringList& lines, const QString& selected,
                                         const LineRule& rule);

// Rewrites the stock file of `code`. Refused when the selected line is no longer in the file
// (another workstation changed it since it was listed): then nothing at all is written. A file
// left without lines is removed.
FileResult<StockRecord::Outcome> rewriteStockFile(StockRecord& record, const QString& code,
                                                  const QString& selected, const LineRule& rule,
                                                  const QByteArray& logRecord);

// A stock file's content with a new line after it. A file whose last line lacks its line end
// (edited by hand) gets one first, so the new line never joins it.
QByteArray withLineAdded(const QByteArray& current, const QString& line);
