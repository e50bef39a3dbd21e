/*
 * Turns descriptors and relative names into absolute paths for the recorder. A failure gives an
 * empty or unresolved path, never an error.
 */
#include "core/sys/recordedpaths.h"

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace recordedpaths {

QByteArray pathOf(int fd) {
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink adds no terminating NUL, so exactly `n` bytes are taken.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, n);
}

QByteArray absolute(QByteArray path) {
    // Trailing slashes go first so the last name is found: "a/b/" becomes "a/b", with folder "a".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    char resolved[PATH_MAX];
    // A folder that cannot be resolved leaves the path as it was given.
    if (!::realpath(folder.constData(), resolved))
        return path;
    const QByteArray base(resolved);
    return (base.endsWith('/') ? base : base + '/') + path.mid(slash + 1);
}

QByteArray pathAt(int dirFd, const QByteArray& name) {
    if (dirFd == AT_FDCWD || name.startsWith('/'))
        return absolute(name);
    return pathOf(dirFd) + '/' + name;
}

}  // namespace recordedpaths
