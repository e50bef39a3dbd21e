// Reaching the database: the settings, a server that cannot be reached, the tables' version.
#include "core/pgstore/postgresrecord.h"

#include "support/pgstorefixture.h"

#include <QTemporaryDir>

#include <thread>

namespace {

// Each of the three settings forms is refused before any connection is tried: a password key, a
// password inside a URI, and even an empty quoted password.
TEST(PgConnectionTest, RefusesAPasswordInTheSettings) {
    const QString reason = QStringLiteral(
        "the settings give a password, which the program never keeps; put it in ~/.pgpass (or the "
        "file PGPASSFILE names) or in the service file, where the database library reads it");
    for (const char* settings : {"host=/nowhere dbname=stock password=secret",
                                 "postgresql://clerk:secret@/stock?host=/nowhere",
                                 "dbname=stock password='' host=/nowhere"}) {
        const FileResult<std::unique_ptr<PostgresRecord>> opened =
            PostgresRecord::open(QString::fromLatin1(settings));
        ASSERT_FALSE(opened.ok()) << settings;
        // The place in the message is built from dbname and host in the settings, here "database
        // stock on /nowhere", and the whole reason is the refusal text, with no connection failure
        // added to it.
        EXPECT_EQ(opened.error().message(),
                  QStringLiteral("Cannot connect to \"database stock on /nowhere\": ") + reason)
            << settings;
    }
}

TEST(PgConnectionTest, NamesTheServerItCannotReach) {
    // The empty temporary folder holds no socket, so the library's error names the socket path it
    // builds from host and port, such as folder/.s.PGSQL.5999.
    const QTemporaryDir noServer;
    const FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(
        QStringLiteral("host=%1 port=5999 dbname=stock user=clerk").arg(noServer.path()));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(),
              QStringLiteral("Cannot connect to \"database stock on %1\": connection to server on "
                             "socket \"%1/.s.PGSQL.5999\" failed: No such file or directory")
                  .arg(noServer.path()));
}

using PgServerGoneTest = PgStoreTest;

// The server that answered at the start refuses the workstation later: every command says so
// and changes nothing, and works again once the server answers.
TEST_F(PgServerGoneTest, SaysSoAndChangesNothing) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    const QByteArray log = record->readLog().value();
    // This connection goes to the server's own database, so it keeps working after connections to
    // the test database are refused.
    SideConnection server(database.server());
    server.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database.name()));
    // Exactly one other session exists, the record's. Ending it means the record's next command
    // must connect again, and the server now refuses that.
    ASSERT_EQ(side->endOtherSessions(), 1);

    const FileResult<StockRecord::Outcome> change =
        add(QStringLiteral("ABC"), QStringLiteral("second"));
    ASSERT_FALSE(change.ok());
    EXPECT_EQ(change.error().kind, FileError::Kind::Other);
    EXPECT_EQ(change.error().file, database.where());
    // The action tells a change apart from a read (see the read below), so the message shows which
    // command failed.
    EXPECT_EQ(change.error().action, QStringLiteral("change"));
    EXPECT_TRUE(change.error().reason.endsWith(
        QStringLiteral("failed: FATAL:  database \"%1\" is not currently accepting connections")
            .arg(database.name())))
        << change.error().reason.toStdString();
    const FileResult<QByteArray> read = record->readLog();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().action, QStringLiteral("read"));
    // findStock has no error result; on a refused connection it gives an empty list.
    EXPECT_EQ(record->findStock(QStringLiteral("ABC")), QStringList());

    // Once connections are allowed again, the same record connects again by itself. It finds the
    // line and the log as they were, with one change made in all.
    server.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(database.name()));
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\n");
    EXPECT_EQ(record->readLog().value(), log);
    EXPECT_EQ(changesMade(), 1);
}

// A server restarted overnight, or one that ended a quiet session, costs the next command
// nothing.
TEST_F(PgServerGoneTest, OpensAQuietConnectionAgainThatTheServerEnded) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    // Each cut comes right after a command, so both the read and the next add must open a new
    // connection without reporting any error.
    ASSERT_EQ(side->endOtherSessions(), 1);
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\n");
    ASSERT_EQ(side->endOtherSessions(), 1);
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("second")).ok());
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\nsecond\r\n");
}

// The tables of a program newer than this one may mean what this one cannot know: they are
// refused by their version and left exactly as they are.
TEST(PgSchemaTest, RefusesANewerDatabaseAndLeavesItAlone) {
    // A fresh database is used instead of the fixture's, so the schema can be made by hand before
    // the program first opens it.
    const TestDatabase database;
    ASSERT_EQ(database.failure(), QString());
    SideConnection side(database.connection());
    // The hand-made schema holds only the version table, set to 3, above the version 1 the program
    // knows.
    side.run(
        QStringLiteral("CREATE SCHEMA radu2; "
                       "CREATE TABLE radu2.schema_version (version integer NOT NULL); "
                       "INSERT INTO radu2.schema_version VALUES (3)"));
    const FileResult<std::unique_ptr<PostgresRecord>> opened =
        PostgresRecord::open(database.connection());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(),
              QStringLiteral("Cannot use \"%1\": it holds stock record version 3, newer than the "
                             "version 1 this program knows; it is left as it is for the program "
                             "that made it")
                  .arg(database.where()));
    // Afterwards only schema_version exists, and it still says 3, so opening made no table and
    // changed no row.
    EXPECT_EQ(side.run(QStringLiteral("SELECT string_agg(table_name, ',') FROM "
                                      "information_schema.tables WHERE table_schema = 'radu2'")),
              QStringLiteral("schema_version"));
    EXPECT_EQ(side.run(QStringLiteral("SELECT version FROM radu2.schema_version")),
              QStringLiteral("3"));
}

TEST(PgSchemaTest, RefusesADatabaseWhoseTextCannotHoldTheCodePage) {
    // The database keeps its text in LATIN1; the check below finds no radu2 schema, so the refusal
    // comes before anything is made.
    const TestDatabase database(QStringLiteral("LATIN1"));
    ASSERT_EQ(database.failure(), QString());
    const FileResult<std::unique_ptr<PostgresRecord>> opened =
        PostgresRecord::open(database.connection());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(),
              QStringLiteral("Cannot use \"%1\": it keeps its text in the encoding LATIN1, which "
                             "cannot hold every character of a stock line; the stock record "
                             "needs a database in UTF8")
                  .arg(database.where()));
    SideConnection side(database.connection());
    EXPECT_EQ(side.run(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'radu2'")),
              QStringLiteral("0"));
}

// Workstations started at once on a new database: one makes the tables, the others wait for it
// and find them made.
TEST(PgSchemaTest, MakesTheTablesOnceForWorkstationsStartingAtOnce) {
    const TestDatabase database;
    ASSERT_EQ(database.failure(), QString());
    // Four threads open the same database at once, before any tables exist. Each thread stores its
    // failure at its own index, so no two threads write the same element.
    constexpr int kWorkstations = 4;
    std::vector<std::optional<FileError>> failures(kWorkstations);
    std::vector<std::thread> starting;
    for (int i = 0; i < kWorkstations; ++i)
        starting.emplace_back([&, i] {
            const FileResult<std::unique_ptr<PostgresRecord>> opened =
                PostgresRecord::open(database.connection());
            if (!opened.ok())
                failures[std::size_t(i)] = opened.error();
        });
    for (std::thread& workstation : starting)
        workstation.join();
    for (const std::optional<FileError>& failure : failures)
        EXPECT_EQ(failure, std::nullopt) << failure->message().toStdString();
    SideConnection side(database.connection());
    // string_agg over all rows gives "1" only if there is exactly one version row; tables made
    // twice would show "1,1".
    EXPECT_EQ(side.run(QStringLiteral("SELECT string_agg(version::text, ',') FROM "
                                      "radu2.schema_version")),
              QStringLiteral("1"));
}

}  // namespace
