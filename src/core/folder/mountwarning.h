#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The writer lock keeps workstations from losing each other's changes only where the file system
// carries it to every client. Some mounts keep locks on the one machine that takes them: over
// them two workstations each get the lock at once. Such a mount is recognised at start-up and
// the user told, since nothing else would show it until stock went missing.
namespace locksharing {

enum class FileSystemKind { Local, Fuse, Smb, Nfs };

struct Mount {
    QString point;    // where it is mounted
    QString type;     // "nfs4", "cifs", "fuse.sshfs", ...
    QString options;  // comma-separated, as mounted
};

// The mount that holds `path` (an absolute path with links resolved), from the text of
// /proc/self/mounts: the one with the longest mount point that contains it.
std::optional<Mount> mountHolding(const QString& path, const QByteArray& mountsText);

// The kind of file system, by the type number statfs gives, or by the mount's type name.
FileSystemKind kindOf(long fileSystemType, const QString& mountType);

// Why locks are not shared between workstations on such a mount; nothing when they are.
std::optional<QString> unsharedLocksReason(FileSystemKind kind, const QString& options);

// The message for the data folder at `path`, when it lies on such a mount; nothing otherwise,
// and nothing when the folder's file system cannot be looked at (its use reports that).
std::optional<QString> warningForDataFolder(const QString& path);

}  // namespace locksharing
