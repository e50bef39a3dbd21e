#pragma once

#include "core/sys/fileerror.h"

class DataFolder;

// What the first writer to take the lock after a writer died does, before its own change: it
// removes the dead writer's work files and completes the change its redo record committed. Whatever
// it finds left over belongs to a writer that died, since it holds the lock. A redo record that
// cannot have come from a writer of this folder, or that no longer fits the files, is set aside
// and the change at hand is not made.
FileStatus recover(const DataFolder& folder);
