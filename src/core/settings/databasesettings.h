#pragma once

#include "core/settings/installfolder.h"
#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Where this workstation finds the stock record when the site keeps it on a PostgreSQL server
// rather than in a shared data folder: the settings file "database" beside "orbpath", one
// "key=value" line for each setting given, named as libpq names them. The file being there is
// what puts the record on the server.
//
// It never holds a password: a file in a settings folder is copied with the user's configuration,
// shown on a support call and left behind on a retired machine. libpq reads the password itself,
// from ~/.pgpass or from a service in pg_service.conf, so a file that names one is refused.
struct DatabaseSettings {
    QString host;            // a host name, an address or a socket folder; empty: the local socket
    QString port;            // 1 to 65535; empty: libpq's own (5432)
    QString dbname;          // empty: libpq's own (the service's, else the role's name)
    QString user;            // the role of a full-access workstation
    QString viewUser;        // the role of a view-only one, which may only read; empty: `user`
    QString sslMode;         // one of the TLS modes below; empty: libpq's own (prefer)
    QString sslRootCert;     // the certificates a server's is checked against
    QString service;         // a service of pg_service.conf that gives what is not given here
    QString connectTimeout;  // whole seconds to wait for the server; empty: as long as it takes
    bool operator==(const DatabaseSettings&) const = default;
};

// Tries a connection by a libpq connection string; nothing when it was made, else why not.
using ConnectionCheck = std::function<FileStatus(const QString& connectionString)>;

namespace databasesettings {

// Whether `text` is a port: a whole number from 1 to 65535, in digits alone.
bool isPort(const QString& text);

// The settings kept, or nothing where the file is absent. A line that is not a setting, a setting
// given twice, a value that is not valid for its setting or a password is refused naming its line
// number; no refusal repeats a value that could be a password.
FileResult<std::optional<DatabaseSettings>> read(const InstallFolder& install);
// The same rule on the bytes of the file at `path`.
FileResult<DatabaseSettings> parse(const QByteArray& bytes, const QString& path);

// Writes the settings given, in a fixed order, each on its line ended by CR LF. Settings the
// reading would refuse (a control character, a port or a time that is not a number in its range,
// a TLS mode libpq does not know) are refused instead, naming the setting.
FileStatus write(const InstallFolder& install, const DatabaseSettings& settings);
// Removing a file that is already gone is not a failure.
FileStatus remove(const InstallFolder& install);

// The libpq connection string of the settings given, as a full-access workstation (`viewOnly`
// false) or a view-only one connects: every value in single quotes with its backslashes and
// quotes escaped, so no value can end early and add a setting of its own.
QString connectionString(const DatabaseSettings& settings, bool viewOnly);

// The database for a message: "database stock on db1".
QString describe(const DatabaseSettings& settings);

}  // namespace databasesettings
