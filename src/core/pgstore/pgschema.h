#pragma once

#include "core/sys/fileerror.h"

class PgConnection;

// The tables of the stock record in a PostgreSQL database, all in the schema "radu2", which the
// program makes and upgrades itself: one transaction under an advisory lock, so two workstations
// starting at once neither race nor see half of it. The table "schema_version" holds the version
// of the tables; a database a newer program has upgraded is refused and left alone, since its
// tables may mean what this program cannot know.
//
//   stocks          one row a stock code (its name, as findStock gives it): what a change locks,
//                   there before the code's first line so that one can be locked too.
//   lines           the code's lines in order: each line's text without its line end, and its
//                   fields (code, batch, description, quantity, location) cut from their columns
//                   and trimmed of their blanks, kept beside it to be searched.
//   changes         the id of every committed change, which the workstation chose before it
//                   committed: one whose answer was lost is found here, never made twice.
//   movements       every log record: its four lines exactly, the time of day and workstation
//                   its third line names, the code it changed, its change, when it was made, and
//                   the history day it was cleared into (none while it is in the day's log).
//   log_records     each movement as the four CR LF lines of the log file.
namespace pgschema {

// The version of the tables this program makes and knows.
inline constexpr int kVersion = 1;

// Makes the tables where there are none, upgrades older ones, and refuses a database the
// program cannot use: a newer version, or text in an encoding that cannot hold every character
// of a stock line.
FileStatus ensure(PgConnection& connection);

}  // namespace pgschema
