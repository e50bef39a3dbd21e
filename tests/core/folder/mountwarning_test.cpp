/*
 * Tests the locksharing helpers that judge whether file locks taken on the data folder reach other
 * workstations. mountHolding picks the mount holding a path from text in mounts-table form, and
 * kindOf classifies a file system from a number and a type name. unsharedLocksReason turns a kind
 * and mount options into a reason string when locks stay on one machine. warningForDataFolder
 * gives no warning for the temporary home.
 */
#include "core/folder/mountwarning.h"

#include "support/tempinstall.h"

#include <gtest/gtest.h>

namespace {

using locksharing::FileSystemKind;

// Each line is device, mount point, type, options and two numbers; "\\040" stands for a space
// inside a mount point, decoded as the cases expect.
const QByteArray kMounts =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "server:/export /mnt/stock nfs4 rw,vers=4.2,local_lock=none 0 0\n"
    "//server/share /mnt/stock/old\\040site cifs rw,vers=3.0,nobrl 0 0\n"
    "user@host:/data /mnt/stock/ssh fuse.sshfs rw,user_id=0 0 0\n";

TEST(LockSharing, FindsTheMountHoldingAFolder) {
    const struct {
        const char* path;
        const char* point;
        const char* type;
    } cases[] = {
        {"/home/stores/Data", "/", "ext4"},
        {"/mnt/stock/Data", "/mnt/stock", "nfs4"},
        {"/mnt/stocktaking/Data", "/", "ext4"},  // a longer name is no folder of the mount
        {"/mnt/stock/old site/Data", "/mnt/stock/old site", "cifs"},
        {"/mnt/stock/ssh", "/mnt/stock/ssh", "fuse.sshfs"},
    };
    // The deepest mount point matching whole path components wins, so "/mnt/stocktaking" falls
    // back to "/", and a path equal to a mount point belongs to that mount.
    for (const auto& c : cases) {
        const std::optional<locksharing::Mount> mount =
            locksharing::mountHolding(QString::fromUtf8(c.path), kMounts);
        ASSERT_TRUE(mount) << c.path;
        EXPECT_EQ(mount->point, QString::fromUtf8(c.point)) << c.path;
        EXPECT_EQ(mount->type, QString::fromUtf8(c.type)) << c.path;
    }
}

TEST(LockSharing, NamesTheMountsThatKeepLocksToOneMachine) {
    const struct {
        long magic;
        const char* type;
        const char* options;
        const char* reason;  // empty: locks reach every workstation
    } cases[] = {
        {0xEF53, "ext4", "rw,relatime", ""},
        {0x6969, "nfs4", "rw,vers=4.2,local_lock=none", ""},
        {0x6969, "nfs", "rw,vers=3,nolock",
         "it is mounted with \"nolock\", so locks stay on this machine"},
        {0x6969, "nfs", "rw,local_lock=posix",
         "it is mounted with \"local_lock=posix\", so locks stay on this machine"},
        {0x6969, "nfs", "rw,local_lock=all",
         "it is mounted with \"local_lock=all\", so locks stay on this machine"},
        {0xFE534D42, "smb3", "rw,vers=3.1.1", ""},
        {0xFF534D42, "cifs", "rw,vers=3.0,nobrl",
         "it is mounted with \"nobrl\", so locks stay on this machine"},
        {0x65735546, "fuse.sshfs", "rw",
         "a FUSE file system keeps locks on the machine that takes them"},
        {0, "fuse.sshfs", "rw", "a FUSE file system keeps locks on the machine that takes them"},
    };
    for (const auto& c : cases) {
        const FileSystemKind kind = locksharing::kindOf(c.magic, QString::fromUtf8(c.type));
        // value_or maps no reason to an empty string, so a case with an empty reason expects no
        // warning; nfs4 with local_lock=none and smb3 give none, while nolock, local_lock=posix or
        // all, and nobrl name the option.
        EXPECT_EQ(locksharing::unsharedLocksReason(kind, QString::fromUtf8(c.options))
                      .value_or(QString()),
                  QString::fromUtf8(c.reason))
            << c.type << " " << c.options;
    }
}

// The temporary home is expected to sit on a file system whose locks need no warning.
TEST(LockSharing, ALocalDataFolderGetsNoWarning) {
    TempHome home;
    EXPECT_EQ(locksharing::warningForDataFolder(home.path()), std::nullopt);
}

}  // namespace
