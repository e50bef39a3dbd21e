#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names are bytes. The program's own names are UTF-8, the file system's usual encoding, but
// a data folder may hold names in the older program's code page, which are no valid UTF-8. Such
// bytes are carried through a QString as the lone surrogates U+DC80-U+DCFF (as Python's
// "surrogateescape" does), so every name that was read opens the same file again, is listed,
// looked up and backed up under its own bytes.
namespace filenames {

QByteArray encode(const QString& name);
QString decode(QByteArrayView bytes);

// The name as a person reads it: a name that is no valid UTF-8 is read in the data folder's
// code page. Only for showing and matching, never for opening.
QString readable(const QString& name);
// Whether `readable` reads the name in the data folder's code page: its bytes are no valid UTF-8.
bool isInCodePage(const QString& name);

}  // namespace filenames
