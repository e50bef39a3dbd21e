#pragma once

#include "core/sys/filesystem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <utility>

// A folder held open by its descriptor. Every name is looked up in the folder that was opened,
// never through a path that someone could change in between: a subfolder is opened without
// following a link, so a link or anything else swapped in for it is refused by name, and once a
// folder is open, a rename of it or of its parents cannot lead its files anywhere else. Nothing
// is ever written or removed through a link.
//
// Paths are kept only to name the folder and its files in messages.
class OpenFolder {
public:
    // Opens the folder at `path`, which the workstation itself chose (its data folder).
    static FileResult<OpenFolder> open(const QString& path);

    OpenFolder(OpenFolder&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    int fd() const { return fd_; }
    // The folder's path as it was opened, ending in '/'.
    const QString& path() const { return path_; }
    QString pathOf(const QString& name) const { return path_ + name; }

    // The subfolder `name`, made first where it is missing and `make` says so (and this folder
    // flushed, so the new folder survives a crash). A link or anything but a folder in its place
    // is refused with its name, `action` and what it should be a folder of.
    FileResult<OpenFolder> folder(const QString& name, filesystem::MakeMissing make,
                                  const QString& action) const;
    // Whether `name` is missing here (a failure to look is an error, never "missing").
    FileResult<bool> missing(const QString& name) const;
    // Makes the subfolder `name`; fails when anything of that name exists.
    FileStatus makeFolder(const QString& name) const;

    struct Entry {
        QString name;
        enum class Type { PlainFile, Folder, Other } type;
    };
    // Every entry but "." and "..", hidden ones included, each with what it is (not following
    // links: a link is Other).
    FileResult<QList<Entry>> entries() const;
    // The same, each handed over as it is read: for a listing that need not be kept. A listing
    // that breaks off midway is a failure, whatever was handed over before it.
    FileStatus forEachEntry(const std::function<void(const Entry& entry)>& each) const;
    // The plain files that are not hidden. A link is no plain file: one named like a stock code
    // may point anywhere.
    FileResult<QStringList> visiblePlainFiles() const;

    // The stamp of the plain file `name`; anything else is refused as openPlainFile does.
    FileResult<filesystem::Stamp> stampOf(const QString& name) const;
    // Opens the plain file `name` without following a link and without blocking.
    FileResult<filesystem::OpenFile> openFile(const QString& name, int flags,
                                              mode_t mode = 0666) const;
    // The whole content of the plain file `name`, refused above `limit` without reading it.
    FileResult<QByteArray> read(const QString& name, const FileLimit& limit) const;
    // The whole content of the file `name` read into `buffer`, whose room is kept from call to
    // call, for a listing that reads many small files: opened without following a link and
    // without blocking, and not looked at first (the listing said what it is; it is looked at
    // where the read went otherwise, and anything but a plain file refused as openFile does). A
    // plain file reads short only at its end, so one read takes a file smaller than the room.
    // Refused above `limit`, nothing beyond it read; returns how many bytes of `buffer` it holds.
    FileResult<qsizetype> readInto(const QString& name, const FileLimit& limit,
                                   QByteArray& buffer) const;

    // Writes a new file `name` (never replacing anything) with `content`, unflushed.
    FileStatus create(const QString& name, const QByteArray& content) const;
    // Writes a new file `name` with the content of `from` from its start, in pieces (in the
    // kernel where the file system can), unflushed: up to its end, or `length` bytes where the
    // caller read that many of it and copies what it read.
    FileStatus createCopy(const QString& name, const filesystem::OpenFile& from,
                          std::optional<qint64> length = std::nullopt) const;
    // Replaces `name` by a file of `content` through the new work file `workName` of this
    // folder, flushed before and after the rename.
    FileStatus replace(const QString& name, const QByteArray& content,
                       const QString& workName) const;

    // A second name `toName` in `to` for the file `name` of this folder. A name that is taken is
    // a failure: what stands there is not what was linked.
    FileStatus link(const QString& name, const OpenFolder& to, const QString& toName) const;
    FileStatus rename(const QString& name, const OpenFolder& to, const QString& toName) const;
    // Removes the entry `name` that is no folder (a link is removed as itself); gone is no
    // failure.
    FileStatus remove(const QString& name) const;
    // Removes the subfolder `name` and everything in it, walking it through descriptors: what a
    // link in it points to is never touched, and a link swapped in for any folder of it is
    // removed as a link.
    FileStatus removeTree(const QString& name) const;

    // Makes this folder's entries (names made, renamed, removed) survive a crash.
    FileStatus flush() const;
    // Flushes every file of the file system this folder is on.
    FileStatus flushFileSystem() const;

private:
    OpenFolder(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    FileStatus eachEntry(const std::function<void(const char* name, Entry::Type type)>& each) const;

    int fd_;
    QString path_;
};
