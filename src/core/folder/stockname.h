#pragma once

#include <QString>
#include <QStringList>

// What file a stock code names in the shared data folder. A code must never reach outside the
// folder, hide in it, or take the name of one of the folder's own files; and since files are made
// by hand and by the older program beside this one, a code may be found under more than one name.
namespace stockname {

// The file name of a stock code: the code without its trailing blanks.
QString fromCode(const QString& code);

// Whether `name` may be a stock file: no path separator, no character another workstation's file
// system refuses (\ : * ? " < > | or a control character), no leading dot or blank, not one of
// the data folder's or the backup folder's own names in any letter case, and no name Windows
// keeps for a device ("CON", "nul.txt", "COM1", ...).
bool isSafe(const QString& name);

// The data folder's own names, which listings of stock files skip.
bool isSkippedByListings(const QString& name);

// The names the stock file of the file name `name` most likely has, each once: the typed and the
// upper-case name, each in UTF-8 and in the older program's code page. Other letter cases are
// found by matchKey.
QStringList likelyFileNames(const QString& name);
// The name a new stock file of the file name `name` takes: its upper-case form.
QString newFileName(const QString& name);
// The form in which two file names read as one stock code: as a person reads them, lower-case.
QString matchKey(const QString& fileName);

// Says that the files `fileNames` (two or more) all read as the stock code `code`, naming them as
// a person reads them, and names that read alike each with its code page, so the user can tell
// which to rename: "Two Files Hold Stock Code CAFÉ: CAFÉ (UTF-8) and CAFÉ (Windows-1252)" for the
// UTF-8 spelling beside the older program's.
QString twinFilesNotice(const QString& code, const QStringList& fileNames);

}  // namespace stockname
