#pragma once

#include "core/sys/fileerror.h"
#include "core/sys/filelimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

struct stat;

// Whole-file operations with the system's reason on failure. A file is never edited in place:
// a new version is written to a hidden work file beside it, flushed to the disk and renamed over
// the old name, so a reader or a crash sees the old content or the new one, never a mix.
//
// Files are opened without blocking and must be plain files: a pipe named like a file must not
// hang the program, and a device or folder is no file's content. In the shared data folder links
// are not followed either (Links::Refuse), since anyone may plant one there that points outside.
namespace filesystem {

enum class Links { Refuse, Follow };
// Shared files are readable by the other users of the folder; private ones (secrets) by the owner
// alone, and folders made for them likewise.
enum class Access { Shared, Private };

// Whether a name stands in the folder, whatever it is (a dangling link included).
bool exists(const QString& path);
// Whether the path leads to a folder, following links.
bool isFolder(const QString& path);

// What a name stands for, without following a link. A failure to look is an error, never "none".
enum class EntryType { Missing, PlainFile, Folder, Link, Other };
FileResult<EntryType> entryType(const QString& path);

// What tells one version of a plain file from another without reading it: its size and
// modification time, which a tool can set back (touch -r) or a coarse clock can leave alone, and
// its inode and change time, which nothing but the file system sets. Not following a link.
struct Stamp {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 inode = -1;
    qint64 changedNs = -1;
    bool operator==(const Stamp&) const = default;
};

// An open plain file, closed when it goes out of scope.
class OpenFile {
public:
    OpenFile(int fd, const Stamp& stamp) : fd_(fd), stamp_(stamp) {}
    OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), stamp_(other.stamp_) {}
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    ~OpenFile();

    int fd() const { return fd_; }
    // The size when it was opened.
    qint64 size() const { return stamp_.size; }
    // The file's stamp when it was opened.
    const Stamp& stamp() const { return stamp_; }

private:
    int fd_;
    Stamp stamp_;
};

// Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT, ...) without blocking, and only when it is
// a plain file; anything else is refused with the file's name and what it is.
FileResult<OpenFile> openPlainFile(const QString& path, int flags, Links links = Links::Refuse);
// Whether the failure of openPlainFile was that the name stands for something other than a
// plain file (a link where links are refused, a folder, a pipe, a device).
bool isNotPlainFile(const FileError& error);

// The whole file, or a refusal naming it and its size where it holds more than `limit`; nothing
// beyond the limit is read, however large the file is or grows meanwhile.
FileResult<QByteArray> readWholeFile(const QString& path, const FileLimit& limit,
                                     Links links = Links::Refuse);
// The same, but an empty content where there is no such file.
FileResult<QByteArray> readIfExists(const QString& path, const FileLimit& limit);
// How a size above a limit is told: "40.0 GB, more than a stock file can (4 MB)".
QString beyondLimit(qint64 size, const FileLimit& limit);
// Whether the failure of readWholeFile was that the file holds more than its limit.
bool isBeyondLimit(const FileError& error);

// The fields of the file by the shared reading rule.
FileResult<QStringList> readFieldsOfFile(const QString& path, const FileLimit& limit,
                                         Links links = Links::Refuse);

// Replaces (or creates) the file with the given content. The work file stands in `workFolder`
// (a folder of the same file system) where one is given, else beside the file.
FileStatus replaceFile(const QString& path, const QByteArray& content,
                       Access access = Access::Shared, const QString& workFolder = {});

FileResult<Stamp> stampOf(const QString& path);
Stamp stampOf(const struct stat& status);

// The whole content of an open file from its start, refused above `limit` by its `path` and size;
// nothing beyond the limit is read, however large the file is or grows meanwhile.
FileResult<QByteArray> readAll(const OpenFile& file, const QString& path, const FileLimit& limit);
// Reads up to `size` bytes of the open `fd` from `offset` into `into`, fewer only at the end of
// the file.
FileResult<qsizetype> readPiece(int fd, const QString& path, char* into, qsizetype size,
                                qint64 offset);
// Whether `file` holds `bytes`, read in pieces from its start, so that a large file is never
// held whole a second time.
FileResult<bool> sameContent(QByteArrayView bytes, const OpenFile& file, const QString& path);
// Whether `a` and `b` hold the same bytes, read in pieces from their starts.
FileResult<bool> sameContent(const OpenFile& a, const OpenFile& b, const QString& pathOfA,
                             const QString& pathOfB);
// Reads an open file from its start in pieces of `pieceSize`, one buffer taking each in turn,
// and hands each to `each`: for a large file read once through, whose whole would cost more
// memory than the reading. A plain file reads short only at its end. Refused above `limit`, as
// readAll refuses, by the file's size or by what was read of it.
FileStatus readInPieces(const OpenFile& file, const QString& path, const FileLimit& limit,
                        qsizetype pieceSize, const std::function<void(QByteArrayView piece)>& each);
// Reads the open `fd` from its start into `buffer`, whose size is the first read's room and which
// grows up to one byte beyond `limit`; a plain file reads short only at its end. Returns how many
// bytes of `buffer` it holds, or a refusal by the file's own size where it holds more than the
// limit.
FileResult<qsizetype> readFromStart(int fd, const QString& path, const FileLimit& limit,
                                    QByteArray& buffer);

// The failure of using a name that stands for something other than a plain file (`mode` says
// what), with the system's number for it.
FileError notPlainFile(const QString& path, const QString& action, unsigned int mode);
// The failure of reading a file larger than `limit`: its name and its size.
FileError tooLarge(const QString& path, qint64 size, const FileLimit& limit);

// The names of the plain files of a folder that are not hidden, in the file system's order.
// Links are no plain files: one named like a stock code may point anywhere.
FileResult<QStringList> plainFileNames(const QString& folder);
// The names of every entry of a folder that is not hidden, whatever it is (links included).
FileResult<QStringList> visibleNames(const QString& folder);

// Creates the file with the given content unless a file of that name already exists, in which
// case the existing file is kept untouched; either way the file is whole afterwards.
FileStatus createFileIfMissing(const QString& path, const QByteArray& content);

// Removes the file; a file that is already gone is not a failure. The removal is made durable by
// flushing its folder, unless the caller knows a later flush of that folder will, and that the
// file coming back after a power cut before then does no harm.
enum class RemovalFlush { Now, Later };
FileStatus removeFile(const QString& path, RemovalFlush flush = RemovalFlush::Now);

// Creates one folder; fails when it already exists.
FileStatus makeFolder(const QString& path);

// Whether a real folder stands at `path`, made first where it is missing and `make` says so. A
// link or anything but a folder in its place is refused (`action`, and what it should be a
// folder of), so nothing is read or written through it.
enum class MakeMissing { No, Yes };
FileResult<bool> realFolderAt(const QString& path, MakeMissing make, const QString& action,
                              const QString& partOf);

// Creates the folder and any missing parents.
FileStatus makeFolderPath(const QString& path, Access access = Access::Shared);

// The work file that stands in for `path` while it is being replaced: hidden beside it, or in
// `workFolder` where one is given.
QString workFileFor(const QString& path, const QString& workFolder = {});

// Flushes the folder holding `path`, so a rename or removal in it survives a crash. A folder that
// cannot be flushed is no failure: the change is already visible.
void flushFolderOf(const QString& path);

}  // namespace filesystem
