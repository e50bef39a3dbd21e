#pragma once

#include "core/stock/rewrite.h"

#include <QString>

#include <optional>

class Dialogs;
class WorkstationState;
struct StockEntry;

// What every command that changes a selected stock line does first and last.
namespace stockcommand {

// The selected stock line, once the workstation is in full mode and a line is selected; otherwise
// the refusal is shown (with `noSelection` where no line is selected, the focus then in the
// quantity box) and there is nothing.
std::optional<QString> selectedLine(const StockEntry& entry, const WorkstationState& state,
                                    Dialogs& dialogs, const QString& noSelection);

// Rewrites the stock file of the code in the stock code box with the rule and commits the record
// with it. On a failure the failure path runs; when the line changed meanwhile the user is told,
// the code is listed again and nothing is written. Returns whether the change was committed.
bool rewriteSelectedLine(const StockEntry& entry, StockRecord& record, Dialogs& dialogs,
                         const QString& selected, const LineRule& rule,
                         const QByteArray& logRecord);

}  // namespace stockcommand
