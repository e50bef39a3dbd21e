// The record on a server reached over the network in TLS: with the server's certificate checked
// against the site's CA and its name against the host (sslmode=verify-full), the record opens and
// its changes go through in an encrypted session; a certificate for another name, or a session
// without TLS where the server asks for it, is refused in the database library's own words.
#include "core/pgstore/postgresrecord.h"

#include "core/settings/databasesettings.h"
#include "core/text/textformat.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <map>

namespace {

using Outcome = StockRecord::Outcome;

const QString kLine =
    QStringLiteral("AB100       B4711       BLUE WIDGETS                              4       A07");

// The tests' server over TCP, as scripts/start-postgres.sh names it in RADU2_TEST_PG_TLS: host,
// port, user and the CA's certificate (sslrootcert), each value as libpq reads it.
class PgTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString server = qEnvironmentVariable("RADU2_TEST_PG_TLS");
        if (server.isEmpty())
            FAIL() << "RADU2_TEST_PG_TLS is not set, so there is no PostgreSQL server to reach "
                      "over TLS: run scripts/start-postgres.sh FILE and source FILE "
                      "(scripts/test.sh does both); a server in a folder other than the default "
                      "one serves TLS only on a port of its own (RADU2_PG_PORT)";
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), &error);
        ASSERT_NE(options, nullptr)
            << "RADU2_TEST_PG_TLS=\"" << server.toStdString() << "\": " << error;
        for (const PQconninfoOption* option = options; option->keyword; ++option)
            if (option->val)
                given[option->keyword] = QString::fromUtf8(option->val);
        PQconninfoFree(options);
    }

    // The settings a workstation keeps for the server, in the database `dbname`, in `sslMode`.
    DatabaseSettings settings(const QString& dbname, const QString& sslMode) {
        DatabaseSettings kept;
        kept.host = given["host"];
        kept.port = given["port"];
        kept.user = given["user"];
        kept.dbname = dbname;
        kept.sslMode = sslMode;
        kept.sslRootCert = given["sslrootcert"];
        return kept;
    }

    std::map<std::string, QString> given;
};

TEST_F(PgTlsTest, TheRecordOpensAndChangesInAnEncryptedSessionWithTheServersNameChecked) {
    const TestDatabase database;
    ASSERT_EQ(database.failure(), QString());
    const QString connection = databasesettings::connectionString(
        settings(database.name(), QStringLiteral("verify-full")), false);
    FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(connection);
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    PostgresRecord& record = *opened.value();
    ASSERT_EQ(record
                  .commitStockChange(
                      QStringLiteral("AB100"),
                      [](const QByteArray&) {
                          return std::optional(StockRecord::StockChange{crlfLines({kLine}), {}});
                      })
                  .value(),
              Outcome::Committed);
    EXPECT_EQ(record.readStockLines(QStringLiteral("AB100")).value(), QStringList{kLine});

    // The server's own word on both sessions: one of the test's own, made the same way, and the
    // store's.
    SideConnection side(connection);
    EXPECT_EQ(side.run(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
              QStringLiteral("t"));
    EXPECT_EQ(
        side.run(QStringLiteral(
            "SELECT string_agg(host(a.client_addr) || ' ' || s.ssl, ',') FROM pg_stat_activity a "
            "JOIN pg_stat_ssl s USING (pid) WHERE a.datname = current_database() AND "
            "a.pid <> pg_backend_pid()")),
        QStringLiteral("127.0.0.1 true"));
    EXPECT_EQ(side.run(QStringLiteral("SELECT count(*) FROM radu2.changes")), QStringLiteral("1"));
}

TEST_F(PgTlsTest, TheServerIsRefusedWhereItsNameIsNotTheCertificatesAndRefusesASessionWithoutTls) {
    const QString where = QStringLiteral("database postgres on 127.0.0.1");
    const QString failed = QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: ")
                               .arg(given["port"]);
    struct Case {
        const char* what;
        const char* sslMode;
        QString reason;
    };
    const Case cases[] = {
        {"a certificate for another name", "verify-full",
         QStringLiteral("server certificate for \"localhost\" (and 1 other name) does not match "
                        "host name \"127.0.0.1\"")},
        {"a session without TLS", "disable",
         QStringLiteral("FATAL:  no pg_hba.conf entry for host \"127.0.0.1\", user \"%1\", "
                        "database \"postgres\", no encryption")
             .arg(given["user"])},
    };
    for (const Case& c : cases) {
        DatabaseSettings kept =
            settings(QStringLiteral("postgres"), QString::fromLatin1(c.sslMode));
        kept.host = QStringLiteral("127.0.0.1");
        const FileResult<std::unique_ptr<PostgresRecord>> opened =
            PostgresRecord::open(databasesettings::connectionString(kept, false));
        ASSERT_FALSE(opened.ok()) << c.what;
        EXPECT_EQ(opened.error().message(),
                  QStringLiteral("Cannot connect to \"%1\": ").arg(where) + failed + c.reason)
            << c.what;
    }
}

}  // namespace
