// A view-only workstation on a database: it reads the record as a role that may only read, in a
// session the server keeps read-only, so the server refuses its changes whatever the program
// asks; given full access again, it connects as the full-access role.
#include "core/pgstore/postgresrecord.h"

#include "core/settings/databasesettings.h"
#include "support/pgstorefixture.h"

#include <QThread>

namespace {

using Outcome = StockRecord::Outcome;
using PgRolesTest = PgStoreTest;

const QString kLine =
    QStringLiteral("AB100       B4711       BLUE WIDGETS                              4       A07");

// A record as `connection` reaches it, without the program's own refusal of a view-only
// workstation's changes: what the server lets it do.
std::unique_ptr<PostgresRecord> unguarded(const QString& connection) {
    FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(connection);
    EXPECT_TRUE(opened.ok()) << opened.error().message().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

TEST_F(PgRolesTest, TheServerRefusesTheChangesOfAReadingRoleAndOfAReadOnlySession) {
    ASSERT_EQ(add(QStringLiteral("AB100"), kLine).value(), Outcome::Committed);
    // Roles belong to the whole server, which other tests share.
    side->run(
        QStringLiteral("DO $$ BEGIN CREATE ROLE radu2_viewer LOGIN; "
                       "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    const QString where = record->where();
    struct Case {
        const char* what;
        QString connection;
        QString refusal;
    };
    const Case cases[] = {
        {"a role that may only read", database.connection() + QStringLiteral(" user=radu2_viewer"),
         QStringLiteral("Cannot change \"%1\": permission denied for table stocks").arg(where)},
        {"a read-only session of the owner",
         database.connection() + QStringLiteral(" options='-c default_transaction_read_only=on'"),
         QStringLiteral("Cannot change \"%1\": cannot execute INSERT in a read-only transaction")
             .arg(where)},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<PostgresRecord> reader = unguarded(c.connection);
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(reader->readStockLines(QStringLiteral("AB100")).value(), QStringList{kLine})
            << c.what;
        const FileResult<Outcome> changed = reader->commitStockChange(
            QStringLiteral("AB100"),
            [](const QByteArray&) { return std::optional(StockRecord::StockChange{}); });
        ASSERT_FALSE(changed.ok()) << c.what;
        EXPECT_EQ(changed.error().message(), c.refusal) << c.what;
        EXPECT_EQ(record->readStockLines(QStringLiteral("AB100")).value(), QStringList{kLine})
            << c.what;
    }
}

TEST_F(PgRolesTest, AWorkstationConnectsAsTheRoleOfItsModeWhenTheModeChanges) {
    side->run(
        QStringLiteral("DO $$ BEGIN CREATE ROLE radu2_viewer LOGIN; "
                       "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    DatabaseSettings settings = database.settings();
    settings.viewUser = QStringLiteral("radu2_viewer");
    FileResult<std::unique_ptr<PostgresRecord>> opened =
        PostgresRecord::open(databasesettings::connectionString(settings, false),
                             databasesettings::connectionString(settings, true), true);
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    PostgresRecord& workstation = *opened.value();
    // The fixture's own sessions are the full-access role's: the reading role's are this one's. A
    // session closed ends on the server a moment later, so the count is waited for.
    const auto readingSessions = [&](int expected) {
        QString count;
        for (int look = 0; look < 500; ++look) {
            count =
                side->run(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                         "'%1' AND usename = 'radu2_viewer'")
                              .arg(database.name()));
            if (count == QString::number(expected))
                break;
            QThread::msleep(10);
        }
        return count;
    };
    EXPECT_EQ(workstation.productLineCount().value(), 0);
    EXPECT_EQ(readingSessions(1), QStringLiteral("1"));

    workstation.setViewOnly(false);
    ASSERT_EQ(
        workstation
            .commitStockChange(QStringLiteral("AB100"),
                               [](const QByteArray&) {
                                   return std::optional(StockRecord::StockChange{"x\r\n", {}});
                               })
            .value(),
        Outcome::Committed);
    EXPECT_EQ(readingSessions(0), QStringLiteral("0"));

    workstation.setViewOnly(true);
    EXPECT_EQ(workstation.readStock(QStringLiteral("AB100")).value(), QByteArray("x\r\n"));
    EXPECT_EQ(readingSessions(1), QStringLiteral("1"));
    const FileResult<Outcome> refused = workstation.commitStockChange(
        QStringLiteral("AB100"),
        [](const QByteArray&) { return std::optional(StockRecord::StockChange{}); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), QStringLiteral("This Workstation Is In View Only Mode"));
}

}  // namespace
