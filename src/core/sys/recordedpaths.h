#pragma once

#include <QByteArray>

// The paths a recorder of file operations is told: where a descriptor's file stands, and a path
// made absolute. Only the recording of the system-call seam uses them; they change nothing.
namespace recordedpaths {

// The path an open descriptor stands for now: the kernel follows its file through renames.
QByteArray pathOf(int fd);
// `path` made absolute with its folder resolved through links; the last name is kept as it is,
// since it may not stand yet or may be a link itself.
QByteArray absolute(QByteArray path);
// The path of `name` in the opened folder `dirFd` (or the working folder, for AT_FDCWD).
QByteArray pathAt(int dirFd, const QByteArray& name);

}  // namespace recordedpaths
