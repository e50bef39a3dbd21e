#pragma once

#include "core/sys/fileerror.h"
#include "core/sys/openfolder.h"

#include <QString>

// The data folder's own hidden entries are made only by its writers, but anyone may plant
// something in their place. What cannot have come from a writer is renamed out of the way, never
// used, and the user is told where it went.

// Sets the entry `name` of `folder` aside as "<name>-rejected-<when>-<pid>" for the reason `why`.
// The change at hand is not made: the failure returned names the entry, why, and where it went
// (or that it could not be moved), and its writer retries.
FileError setAside(const OpenFolder& folder, const QString& name, const QString& why);

// Makes the work folder of the data folder `data` where it is missing, and empties it of what a
// dead writer left; anything but a plain file there is set aside beside the work folder.
FileStatus clearWorkFolder(const OpenFolder& data);
