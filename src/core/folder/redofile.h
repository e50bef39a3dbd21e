#pragma once

#include "core/sys/fileerror.h"

#include <QByteArray>

class DataFolder;

// The data folder's ".intent": the one place a change is committed. A change's record is the
// commit point; once the change is applied the file is emptied, not removed, so the next change
// commits by one write and one flush of that file instead of a new file renamed into place, which
// also needs the folder flushed. An empty file commits nothing.
namespace redofile {

// Commits `record` under the writer lock: written over the empty file the last change left, and
// flushed; where there is none, or it is anything but an empty plain file of one name, made whole
// beside it and renamed into place. A failure leaves nothing committed, before a power cut or
// after it; where that cannot be made sure of, the record stands and no failure is told.
FileStatus commit(const DataFolder& folder, const QByteArray& record);

// Empties the file once what it commits is on the disk; where it is not one plain file of one
// name, its name is removed instead. Neither is flushed: a record that a power cut
// brings back is applied again by the next writer, which changes nothing, and the next commit's
// flush of the same file makes the emptying durable with it.
FileStatus markApplied(const DataFolder& folder);

}  // namespace redofile
