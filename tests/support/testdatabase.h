#pragma once

#include "core/settings/databasesettings.h"

#include <QString>

#include <libpq-fe.h>

// A database of one test's own on the tests' PostgreSQL server (scripts/start-postgres.sh, which
// writes the RADU2_TEST_PG the tests read), made empty for it and dropped after it, so tests
// never see each other's records. Without the server the test fails, saying what is missing.
class TestDatabase {
public:
    // `encoding`: the database's text encoding.
    explicit TestDatabase(const QString& encoding = QStringLiteral("UTF8"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Why there is no database; empty where there is one.
    const QString& failure() const { return failure_; }
    const QString& name() const { return name_; }
    // The settings that reach the server's own database, where other databases are changed.
    const QString& server() const { return server_; }
    // The settings that reach it, as the program is given them.
    QString connection() const;
    // The same as the set-up keeps them in the database settings file.
    DatabaseSettings settings() const;
    // Where the store names it: "database NAME on HOST".
    QString where() const;

private:
    QString server_;
    QString name_;
    QString failure_;
};

// A connection of the test's own, beside the store's: another workstation that holds a lock, a
// look at the tables, the server's hand that ends a session.
class SideConnection {
public:
    explicit SideConnection(const QString& connection);
    ~SideConnection();
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    // Runs `sql` (one statement or several); the first value of its last answer, empty where
    // there is none. A failure fails the test.
    QString run(const QString& sql);

    // Ends the sessions of the other clients of this connection's database, as the server does to
    // a session it terminates, and waits until they are gone. How many there were.
    int endOtherSessions();

private:
    PGconn* connection_;
};
