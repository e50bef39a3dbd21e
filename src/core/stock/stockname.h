#pragma once

#include <QString>
#include <QStringList>

// A stock code names its file in the shared data folder, so it must never reach outside the
// folder, hide in it, or take the name of one of the folder's own files.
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

// Says that the files `fileNames` (two or more) all read as the stock code `code`, naming them as
// a person reads them: "Two Files Hold Stock Code CAFÉ: CAFÉ and CAFÉ" for the older program's
// code page spelling beside the UTF-8 one.
QString twinFilesNotice(const QString& code, const QStringList& fileNames);

}  // namespace stockname
