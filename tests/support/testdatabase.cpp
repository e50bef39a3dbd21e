/*
 * Makes a throwaway database on the server named by RADU2_TEST_PG and drops it when done. Failures
 * are kept as text rather than thrown, so callers check failure() first. SideConnection runs plain
 * SQL on a connection of its own beside the code under test, to lock rows, count rows or end other
 * sessions.
 */
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TestDatabase::TestDatabase(const QString& encoding) {
    server_ = qEnvironmentVariable("RADU2_TEST_PG");
    if (server_.isEmpty()) {
        failure_ = QStringLiteral(
            "RADU2_TEST_PG is not set, so there is no PostgreSQL server to test the database store "
            "on: run scripts/start-postgres.sh FILE and source FILE (scripts/test.sh does both)");
        return;
    }
    static std::atomic<int> count = 0;
    // Process id, a per-process counter and eight random hex digits keep names apart across
    // parallel test processes and within one, for example radu2_test_4242_1_0a1b2c3d.
    name_ = QStringLiteral("radu2_test_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(++count)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // libpq hands back a connection object even when it fails, which is why it is finished on
    // every path below.
    PGconn* server = PQconnectdb(server_.toUtf8().constData());
    if (PQstatus(server) != CONNECTION_OK) {
        failure_ = QStringLiteral(
                       "the tests' PostgreSQL server (RADU2_TEST_PG=\"%1\") does not "
                       "answer: %2")
                       .arg(server_, QString::fromUtf8(PQerrorMessage(server)));
    } else {
        // From the empty template, which any encoding may be made from.
        const QByteArray create =
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING '%2' LOCALE 'C'")
                .arg(name_, encoding)
                .toUtf8();
        PGresult* made = PQexec(server, create.constData());
        if (PQresultStatus(made) != PGRES_COMMAND_OK)
            failure_ = QStringLiteral("cannot make the test's database: %1")
                           .arg(QString::fromUtf8(PQresultErrorMessage(made)));
        PQclear(made);
    }
    PQfinish(server);
    if (!failure_.isEmpty())
        name_.clear();
}

TestDatabase::~TestDatabase() {
    if (name_.isEmpty())
        return;
    PGconn* server = PQconnectdb(server_.toUtf8().constData());
    // FORCE ends sessions still connected to the database, which would otherwise block the drop.
    const QByteArray drop = QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name_).toUtf8();
    PGresult* dropped = PQexec(server, drop.constData());
    EXPECT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQresultErrorMessage(dropped);
    PQclear(dropped);
    PQfinish(server);
}

QString TestDatabase::connection() const {
    return server_ + QStringLiteral(" dbname=") + name_;
}

DatabaseSettings TestDatabase::settings() const {
    DatabaseSettings settings;
    // Splits on spaces and keeps host, port, user and dbname; any other keyword is ignored, and a
    // later dbname overrides an earlier one.
    for (const QString& keyword : connection().split(u' ')) {
        const QString name = keyword.section(u'=', 0, 0), value = keyword.section(u'=', 1);
        if (name == QStringLiteral("host"))
            settings.host = value;
        else if (name == QStringLiteral("port"))
            settings.port = value;
        else if (name == QStringLiteral("user"))
            settings.user = value;
        else if (name == QStringLiteral("dbname"))
            settings.dbname = value;
    }
    return settings;
}

QString TestDatabase::where() const {
    // Connects just to learn the host as libpq resolved it, for messages.
    PGconn* probe = PQconnectdb(connection().toUtf8().constData());
    const QString host = QString::fromUtf8(PQhost(probe));
    PQfinish(probe);
    return QStringLiteral("database %1 on %2").arg(name_, host);
}

SideConnection::SideConnection(const QString& connection)
    : connection_(PQconnectdb(connection.toUtf8().constData())) {
    // A failed connection is recorded but the object is still made, and later runs on it fail
    // their own expectations.
    EXPECT_EQ(PQstatus(connection_), CONNECTION_OK) << PQerrorMessage(connection_);
}

SideConnection::~SideConnection() {
    PQfinish(connection_);
}

QString SideConnection::run(const QString& sql) {
    PGresult* answer = PQexec(connection_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(answer);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql.toStdString() << ": " << PQresultErrorMessage(answer);
    // Gives the first column of the first row, or an empty string for commands and empty results.
    const QString value = status == PGRES_TUPLES_OK && PQntuples(answer) > 0
                              ? QString::fromUtf8(PQgetvalue(answer, 0, 0))
                              : QString();
    PQclear(answer);
    return value;
}

int SideConnection::endOtherSessions() {
    const QString others = QStringLiteral(
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND backend_type = 'client backend'");
    // count() over the terminate calls gives how many sessions were told to end.
    const int ended =
        run(QStringLiteral("SELECT count(pg_terminate_backend(pid)) ") + others).toInt();
    // Ended sessions can linger in pg_stat_activity, so it polls every 5 ms, for at most 2000
    // looks or about 10 s.
    for (int look = 0; run(QStringLiteral("SELECT count(*) ") + others).toInt() > 0; ++look) {
        if (look == 2000) {
            ADD_FAILURE() << "the sessions ended are still there after 10 s";
            break;
        }
        QThread::msleep(5);
    }
    return ended;
}
