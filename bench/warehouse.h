#pragma once

#include <QString>

// The generated warehouse's codes and lines, alike in a data folder and in a database, and the
// line a bench change adds, so the peers change the same bytes as the program.
namespace warehouse {

// The log a warehouse is generated with: this many records of an addition, one a code in turn.
inline constexpr int kLogRecords = 10000;

// The code numbered `i`: "P000001" for 1.
QString codeOf(int i);
// The code's line numbered `n` (from 0; each code has five).
QString stockLineOf(const QString& code, int n);
// The line the log record numbered `record` (of kLogRecords) names, among `codes` codes.
QString loggedLineOf(int record, int codes);
// The line a change adds to `code` in its round `round`, under a batch of this process's own.
QString addedLineOf(const QString& code, int round);

}  // namespace warehouse
