/*
 * Decides at start-up whether the data folder lies on a mount whose locks stay on one machine, and
 * words the warning if so. warningForDataFolder takes the type number from statfs, resolves the
 * path, reads /proc/self/mounts and picks the mount holding the folder with mountHolding. kindOf
 * joins the number and the mount's type name into one kind, and unsharedLocksReason judges that
 * kind by the mount's options. A failing statfs gives no warning, and an unreadable mount table
 * leaves only the type number to decide.
 */
#include "core/folder/mountwarning.h"

#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"

#include <QStringList>

#include <sys/vfs.h>

namespace locksharing {
namespace {

// The type numbers of statfs (linux/magic.h).
constexpr long kFuseMagic = 0x65735546;
constexpr long kNfsMagic = 0x6969;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kSmbMagic = 0x517B;

// /proc/self/mounts writes blanks, tabs, line ends and backslashes of a path as \ooo.
QString unescaped(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash, and they must read as octal. For example
        // "a\040b" becomes "a b", since 040 is 32, a blank. A backslash without that is copied as
        // it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return filenames::decode(out);
}

bool contains(const QString& folder, const QString& path) {
    // "/" holds every path; "/" + '/' would be "//", which nothing starts with.
    if (folder == QStringLiteral("/"))
        return true;
    // The '/' after the folder keeps "/mnt/a" from holding "/mnt/ab".
    return path == folder || path.startsWith(folder + u'/');
}

QString kindName(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Fuse:
            return QStringLiteral("FUSE (such as sshfs)");
        case FileSystemKind::Smb:
            return QStringLiteral("SMB");
        case FileSystemKind::Nfs:
            return QStringLiteral("NFS");
        case FileSystemKind::Local:
            break;
    }
    return QStringLiteral("local");
}

}  // namespace

std::optional<Mount> mountHolding(const QString& path, const QByteArray& mountsText) {
    std::optional<Mount> best;
    for (const QByteArray& line : mountsText.split('\n')) {
        // simplified() folds runs of blanks, so the fields are device, mount point, type and
        // options. Blank lines, such as the one after the last line end, have fewer than four
        // fields and are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4)
            continue;
        Mount mount{unescaped(fields[1]), QString::fromUtf8(fields[2]),
                    QString::fromUtf8(fields[3])};
        // A later mount over the same point hides the earlier one, so ties go to the later.
        if (contains(mount.point, path) && (!best || mount.point.size() >= best->point.size()))
            best = std::move(mount);
    }
    return best;
}

FileSystemKind kindOf(long fileSystemType, const QString& mountType) {
    // The type number is tried first. For example "fuse.sshfs" counts as FUSE even where statfs
    // gave no FUSE number.
    if (fileSystemType == kFuseMagic || mountType.startsWith(QStringLiteral("fuse")))
        return FileSystemKind::Fuse;
    if (fileSystemType == kNfsMagic || mountType.startsWith(QStringLiteral("nfs")))
        return FileSystemKind::Nfs;
    if (fileSystemType == kCifsMagic || fileSystemType == kSmb2Magic ||
        fileSystemType == kSmbMagic || mountType == QStringLiteral("cifs") ||
        mountType.startsWith(QStringLiteral("smb")))
        return FileSystemKind::Smb;
    return FileSystemKind::Local;
}

std::optional<QString> unsharedLocksReason(FileSystemKind kind, const QString& options) {
    // Options are matched whole, so "local_lock=flock" or "nolockx" matches none of them.
    const QStringList set = options.split(u',');
    switch (kind) {
        case FileSystemKind::Fuse:
            return QStringLiteral("a FUSE file system keeps locks on the machine that takes them");
        case FileSystemKind::Smb:
            if (set.contains(QStringLiteral("nobrl")))
                return QStringLiteral(
                    "it is mounted with \"nobrl\", so locks stay on this machine");
            // SMB without "nobrl" shares byte-range locks, so nothing is told.
            return std::nullopt;
        case FileSystemKind::Nfs:
            // The first of these options found is the one named in the reason.
            for (const char* option : {"nolock", "local_lock=all", "local_lock=posix"})
                if (set.contains(QString::fromLatin1(option)))
                    return QStringLiteral(
                               "it is mounted with \"%1\", so locks stay on this machine")
                        .arg(QString::fromLatin1(option));
            return std::nullopt;
        case FileSystemKind::Local:
            break;
    }
    return std::nullopt;
}

std::optional<QString> warningForDataFolder(const QString& path) {
    struct statfs fs {};
    // A statfs failure gives no warning, since the folder's use reports it.
    if (syscalls::statfs(filenames::encode(path), &fs) != 0)
        return std::nullopt;
    // A path that no longer resolves (gone since statfs) is taken as held by "/" alone; the type
    // number statfs gave still tells its kind.
    QByteArray resolved;
    syscalls::realPath(filenames::encode(path), resolved);
    const FileResult<QByteArray> mounts = filesystem::readWholeFile(
        QStringLiteral("/proc/self/mounts"), filelimits::kMountTable, filesystem::Links::Follow);
    // Without the mount table the type name and options are empty. So SMB or NFS found by number
    // gives no reason, while FUSE still warns.
    const std::optional<Mount> mount =
        mounts.ok() ? mountHolding(filenames::decode(resolved), mounts.value()) : std::nullopt;
    const FileSystemKind kind = kindOf(long(fs.f_type), mount ? mount->type : QString());
    const std::optional<QString> reason =
        unsharedLocksReason(kind, mount ? mount->options : QString());
    if (!reason)
        return std::nullopt;
    // kindName never yields "local" here, since a Local kind has no reason.
    return QStringLiteral(
               "The Data Folder %1 Is On A %2 Mount That Does Not Share Locks Between "
               "Workstations: "
               "%3.\r\n\r\nOnly One Workstation May Use The Folder This Way. Several Workstations "
               "Sharing It Would Lose Each Other's Stock Changes.\r\n\r\nTo Share It, Mount It "
               "With "
               "NFS Version 4 Or With SMB 3 And Byte-Range Locks (Without \"nobrl\", \"nolock\" Or "
               "\"local_lock\"), As The README Describes.")
        .arg(path, kindName(kind), *reason);
}

}  // namespace locksharing
