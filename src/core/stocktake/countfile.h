#pragma once

#include "core/settings/installfolder.h"
#include "core/stocktake/count.h"
#include "core/sys/fileerror.h"

#include <QByteArray>

#include <optional>

// The count in progress, kept in the workstation's own settings folder (never in the shared data
// folder, which other workstations read) after every figure, so that closing the window or a
// crash loses nothing typed. Its file, "stocktake":
//
//   RADU2-STOCKTAKE 2
//   L <locations>
//   B <blind 0|1>
//   E <applied 0|1> <expected stock line> <counted>     one a line expected
//   F <applied 0|1> <found stock line> <counted>        one a line found
//   S <code key> <digest>                                the code's file as listed
//   P <line number> <digest>                             a line about to be applied, from 0,
//                                                        and its file's digest once it is
//   A <line number> <digest>                             a line applied since, and its file's
//                                                        digest now
//
// each text field percent-encoded UTF-8, so no text of a line can break the file's own form, and
// each digest in hex; lines end in CR LF. A count of the first form ("RADU2-STOCKTAKE 1", no
// digests) is still read: with nothing to compare, its corrections are left for a recount.
namespace stocktake {

QByteArray countBytes(const Count& count);
// The count the bytes hold; anything else is refused as not a stock take, naming `path`.
FileResult<Count> parseCount(const QByteArray& bytes, const QString& path);

// The count kept, or nothing when none is in progress.
FileResult<std::optional<Count>> readKeptCount(const InstallFolder& install);
FileStatus keepCount(const InstallFolder& install, const Count& count);
// Marks the line `index` of the kept count about to be applied, and then applied, with the digest
// its code's file has once it is; each mark appended and flushed at once: applying ten thousand
// corrections writes short lines, not the whole count each time, and a crash between the two
// leaves the line pending, which the next apply settles from the file.
enum class Mark { Pending, Applied };
FileStatus markKeptLine(const InstallFolder& install, qsizetype index, Mark mark,
                        const QByteArray& after);
FileStatus discardKeptCount(const InstallFolder& install);

}  // namespace stocktake
