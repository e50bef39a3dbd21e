#pragma once

#include "core/sys/fileerror.h"
#include "core/sys/filesystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reading and writing at a given place of a file, for the files that are written in place rather
// than replaced whole: the log and the history files, which only grow.
namespace filesystem {

// Up to `size` bytes from `offset` of the open file; fewer where the file ends first. A failure
// names `path`.
FileResult<QByteArray> readAt(const OpenFile& file, const QString& path, qint64 offset,
                              qsizetype size);

// Writes all of `bytes` at `offset`, however many writes it takes; a failure names `path`.
FileStatus writeAllAt(int fd, const QString& path, QByteArrayView bytes, qint64 offset);

// Where the next record goes in a file that records are appended to, and whether its last line
// lacks its line end (the older program leaves such cut records), so the record must start on a
// line of its own. A missing file ends at 0; a failure to look at it is a failure, never a size.
struct FileEnd {
    qint64 size = 0;
    bool needsLineEnd = false;
};
FileResult<FileEnd> fileEnd(const QString& path);

// Why bytes that were to go at a place of a file do not fit the file as it stands; nothing when
// they fit.
using Misfit = std::optional<QString>;

// Puts `bytes` into the file at `offset`, the file's size when the redo record was written,
// unless they are already there; a beginning of them that a torn write left is completed, and the
// file is flushed. A file that is shorter than `offset` or holds anything else beyond it is a
// misfit, told by `shownName`, and nothing is written: what stands there is never cut off.
// Running it again changes nothing.
FileResult<Misfit> putAt(const QString& path, const QString& shownName, const QByteArray& bytes,
                         qint64 offset);

}  // namespace filesystem
