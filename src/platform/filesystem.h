#pragma once

#include "platform/fileerror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-file operations with the system's reason on failure. A file is never edited in place:
// a new version is written to a hidden work file beside it, flushed to the disk and renamed over
// the old name, so a reader or a crash sees the old content or the new one, never a mix.
namespace filesystem {

bool exists(const QString& path);
bool isFolder(const QString& path);

FileResult<QByteArray> readWholeFile(const QString& path);

// The fields of the file by the shared reading rule.
FileResult<QStringList> readFieldsOfFile(const QString& path);

// Replaces (or creates) the file with the given content.
FileStatus replaceFile(const QString& path, const QByteArray& content);

// The same in three steps, for many files at once with one flush to the disk: each file is
// written to its work file, then the file system is flushed once, then each work file is put in
// place. Until its work file is put in place a file keeps its old content.
FileResult<QString> stageFile(const QString& path, const QByteArray& content);
FileStatus syncFileSystemOf(const QString& folder);
FileStatus putInPlace(const QString& workFile, const QString& path);

// Creates the file with the given content unless a file of that name already exists, in which
// case the existing file is kept untouched; either way the file is whole afterwards.
FileStatus createFileIfMissing(const QString& path, const QByteArray& content);

// Removes the file; a file that is already gone is not a failure.
FileStatus removeFile(const QString& path);

// Creates one folder; fails when it already exists.
FileStatus makeFolder(const QString& path);

// Creates the folder and any missing parents.
FileStatus makeFolderPath(const QString& path);

// The hidden work file that stands beside `path` while it is being replaced.
QString workFileFor(const QString& path);

// Flushes the folder holding `path`, so a rename or removal in it survives a crash. A folder that
// cannot be flushed is no failure: the change is already visible.
void flushFolderOf(const QString& path);

}  // namespace filesystem
