#pragma once

#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The path file records where this workstation's shared data folder is.

// Whether the workstation has been set up: it has a path file, or a database file where its
// record is on a database server instead.
bool isSetUp(const InstallFolder& install);

// The data folder path: the last field of the file, so of several lines the last one counts.
FileResult<QString> readDataFolderPath(const InstallFolder& install);
// The same of a path file's bytes; nothing when they hold no path.
std::optional<QString> parseDataFolderPath(const QByteArray& bytes);

FileStatus writeDataFolderPath(const InstallFolder& install, const QString& dataFolderPath);

FileStatus removePathFile(const InstallFolder& install);
