#pragma once

#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The name every record this workstation writes carries ("At 14:02:11 on PACK-1"), so a
// warehouse can tell afterwards who issued what. The site sets it in the settings file
// "workstation" beside "orbpath" (one line); where none is set it is the machine's host name, up
// to its first dot. A name follows the rules of a stock code's text, at most 15 characters: it
// must be safe as a file name, hold no comma (it stands in a line read by fields), and have a byte
// in the data folder's code page.
namespace workstationname {

inline constexpr qsizetype kWidest = 15;

// Why `name` cannot be a workstation's name; nothing when it can.
std::optional<QString> refusalOf(const QString& name);

// The name kept in the settings, or the host's where none is kept; a kept name that breaks the
// rules, or a file that cannot be read, is refused naming the file.
FileResult<QString> read(const InstallFolder& install);
// The same rule on the bytes of the file.
FileResult<QString> parse(const QByteArray& bytes, const QString& path);

// The name records carry: the kept one, else the host's (where the kept one was refused, the
// refusal is told at start-up).
QString current(const InstallFolder& install);

// The machine's host name up to its first dot, cut to the widest name, with what the rules refuse
// left out; "WORKSTATION" where nothing is left.
QString ofHost();

}  // namespace workstationname
