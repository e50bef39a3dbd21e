#include "core/pgstore/pgschema.h"

#include "core/pgstore/pgconnection.h"

#include <vector>

namespace pgschema {
namespace {

const QString kUse = QStringLiteral("use");

// The same key on every workstation: the lock under which the tables are made or upgraded.
constexpr PgStatement kSchemaLock{nullptr, "SELECT pg_advisory_xact_lock(5284065850253637)"};
constexpr PgStatement kEncoding{nullptr, "SELECT current_setting('server_encoding')"};
constexpr PgStatement kHasVersion{nullptr,
                                  "SELECT to_regclass('radu2.schema_version') IS NOT NULL"};
constexpr PgStatement kReadVersion{nullptr, "SELECT max(version) FROM radu2.schema_version"};
constexpr PgStatement kWriteVersion{nullptr, "UPDATE radu2.schema_version SET version = $1"};

// Version 1. The lines hold no CR and no LF (the server's text holds no NUL at all), nor do the
// four lines of a record. A code's lines are numbered from 1, so the lines of all codes in the
// order of name and number start each code at number 1.
constexpr PgStatement kVersion1[] = {
    {nullptr, "CREATE SCHEMA IF NOT EXISTS radu2"},
    {nullptr, "CREATE TABLE radu2.schema_version (version integer NOT NULL)"},
    {nullptr, "INSERT INTO radu2.schema_version VALUES (0)"},
    {nullptr, R"(CREATE TABLE radu2.stocks (name text COLLATE "C" PRIMARY KEY))"},
    {nullptr, R"(CREATE TABLE radu2.lines (
        name text COLLATE "C" NOT NULL,
        position integer NOT NULL CHECK (position > 0),
        line text NOT NULL CHECK (strpos(line, E'\r') = 0 AND strpos(line, E'\n') = 0),
        code text GENERATED ALWAYS AS (btrim(substr(line, 1, 12))) STORED,
        batch text GENERATED ALWAYS AS (btrim(substr(line, 13, 12))) STORED,
        description text GENERATED ALWAYS AS (btrim(substr(line, 25, 42))) STORED,
        quantity text GENERATED ALWAYS AS (btrim(substr(line, 67, 8))) STORED,
        location text GENERATED ALWAYS AS (btrim(substr(line, 75, 12))) STORED,
        PRIMARY KEY (name, position)))"},
    {nullptr, "CREATE INDEX lines_code ON radu2.lines (code)"},
    {nullptr, "CREATE INDEX lines_batch ON radu2.lines (batch)"},
    {nullptr, "CREATE INDEX lines_location ON radu2.lines (location)"},
    {nullptr,
     "CREATE TABLE radu2.changes (id uuid PRIMARY KEY, "
     "made timestamptz NOT NULL DEFAULT now())"},
    {nullptr, "CREATE SEQUENCE radu2.clearings"},
    {nullptr, R"(CREATE TABLE radu2.movements (
        id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        change_id uuid NOT NULL,
        name text COLLATE "C" NOT NULL,
        made timestamptz NOT NULL DEFAULT now(),
        kind text NOT NULL,
        detail text NOT NULL,
        at_line text NOT NULL,
        separator text NOT NULL,
        time_of_day text NOT NULL,
        workstation text NOT NULL,
        code text GENERATED ALWAYS AS (btrim(substr(detail, 1, 12))) STORED,
        batch text GENERATED ALWAYS AS (btrim(substr(detail, 13, 12))) STORED,
        location text GENERATED ALWAYS AS (btrim(substr(detail, 75, 12))) STORED,
        history_day date,
        clearing bigint,
        CHECK ((history_day IS NULL) = (clearing IS NULL)),
        CHECK (strpos(kind || detail || at_line || separator, E'\r') = 0 AND
               strpos(kind || detail || at_line || separator, E'\n') = 0)))"},
    {nullptr, "CREATE INDEX movements_code ON radu2.movements (code)"},
    {nullptr, "CREATE INDEX movements_batch ON radu2.movements (batch)"},
    {nullptr, "CREATE INDEX movements_location ON radu2.movements (location)"},
    {nullptr, "CREATE INDEX movements_history_day ON radu2.movements (history_day)"},
    {nullptr, "CREATE INDEX movements_in_log ON radu2.movements (id) WHERE history_day IS NULL"},
    {nullptr, R"(CREATE VIEW radu2.log_records AS
        SELECT id, history_day, clearing,
               kind || E'\r\n' || detail || E'\r\n' || at_line || E'\r\n' || separator || E'\r\n'
                   AS record
        FROM radu2.movements)"},
    // Any other role of the database may read the record, and only read it: a view-only
    // workstation connects as one, and the server refuses its changes. Changing stays with the
    // role that owns the tables, the full-access workstations'.
    {nullptr, "GRANT USAGE ON SCHEMA radu2 TO PUBLIC"},
    {nullptr, "GRANT SELECT ON ALL TABLES IN SCHEMA radu2 TO PUBLIC"},
};

// What takes the tables of each version to the next: the first from none to version 1.
struct Upgrade {
    const PgStatement* begin;
    const PgStatement* end;
};
const Upgrade kUpgrades[kVersion] = {{std::begin(kVersion1), std::end(kVersion1)}};

FileError refusal(const PgConnection& connection, const QString& reason) {
    return FileError::other(connection.where(), kUse, reason);
}

}  // namespace

FileStatus ensure(PgConnection& connection) {
    PgTransaction transaction(connection);
    FileResult<std::vector<PgResult>> found =
        connection.run({{&kPgBegin}, {&kSchemaLock}, {&kEncoding}, {&kHasVersion}}, kUse);
    if (!found.ok())
        return found.error();
    const QString encoding = found.value()[2].text(0, 0);
    if (encoding != QStringLiteral("UTF8"))
        return refusal(connection,
                       QStringLiteral("it keeps its text in the encoding %1, which cannot hold "
                                      "every character of a stock line; the stock record needs a "
                                      "database in UTF8")
                           .arg(encoding));
    int version = 0;
    if (found.value()[3].value(0, 0) == "t") {
        const FileResult<std::vector<PgResult>> read = connection.run({{&kReadVersion}}, kUse);
        if (!read.ok())
            return read.error();
        version = read.value()[0].text(0, 0).toInt();
    }
    if (version > kVersion)
        return refusal(connection, QStringLiteral("it holds stock record version %1, newer than "
                                                  "the version %2 this program knows; it is left "
                                                  "as it is for the program that made it")
                                       .arg(version)
                                       .arg(kVersion));
    std::vector<PgStep> steps;
    for (int from = version; from < kVersion; ++from)
        for (const PgStatement* statement = kUpgrades[from].begin; statement != kUpgrades[from].end;
             ++statement)
            steps.push_back({statement});
    if (version < kVersion)
        steps.push_back({&kWriteVersion, {QByteArray::number(kVersion)}});
    steps.push_back({&kPgCommit});
    const FileResult<std::vector<PgResult>> made = connection.run(steps, kUse);
    if (!made.ok())
        return made.error();
    transaction.ended();
    return std::nullopt;
}

}  // namespace pgschema
