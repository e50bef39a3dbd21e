// Changes in the database store among other workstations: the lock wait, codes that never wait
// for each other, and connections lost on the way to the commit.
#include "core/pgstore/postgresrecord.h"

#include "support/pgstorefixture.h"

#include <QThread>

#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Outcome = StockRecord::Outcome;

using PgChangesTest = PgStoreTest;

// Another workstation holds the code (its lines, or the row of a code it is making) for longer
// than the lock wait: the change is told it is in use, having read and written nothing.
TEST_F(PgChangesTest, IsInUseWhileAnotherWorkstationHoldsTheCode) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    const struct {
        const char* code;
        const char* held;
    } cases[] = {
        {"abc", "SELECT 1 FROM radu2.stocks WHERE name = 'ABC' FOR UPDATE"},
        {"new", "INSERT INTO radu2.stocks (name) VALUES ('NEW')"},
    };
    record->setLockWait(100ms);
    for (const auto& held : cases) {
        side->run(QStringLiteral("BEGIN"));
        side->run(QString::fromLatin1(held.held));
        bool built = false;
        const FileResult<Outcome> outcome =
            record->commitStockChange(QString::fromLatin1(held.code), [&](const QByteArray&) {
                built = true;
                return std::optional(StockRecord::StockChange{"X\r\n", {}});
            });
        side->run(QStringLiteral("ROLLBACK"));
        ASSERT_FALSE(outcome.ok()) << held.code;
        EXPECT_EQ(outcome.error().kind, FileError::Kind::InUse);
        EXPECT_EQ(outcome.error().message(),
                  QStringLiteral("Cannot change \"%1\": canceling statement due to lock timeout")
                      .arg(database.where()));
        EXPECT_FALSE(built) << held.code;
    }
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\n");
    EXPECT_EQ(record->findStock(QStringLiteral("NEW")), QStringList());
    EXPECT_EQ(changesMade(), 1);
    // Once let go, the code is the next change's.
    EXPECT_EQ(add(QStringLiteral("new"), QStringLiteral("made")).value(), Outcome::Committed);
}

// With the lock wait this short, a change that waited for another code's change, or for a
// clearing of the log, would be told it is in use.
TEST_F(PgChangesTest, NeverWaitsForAChangeToAnotherCodeNorForAClearing) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    const QByteArray log = record->readLog().value();
    record->setLockWait(50ms);
    side->run(QStringLiteral("BEGIN"));
    side->run(QStringLiteral("SELECT 1 FROM radu2.stocks WHERE name = 'ABC' FOR UPDATE"));
    side->run(QStringLiteral("UPDATE radu2.lines SET line = 'changing' WHERE name = 'ABC'"));
    side->run(QStringLiteral("SELECT pg_advisory_xact_lock(5284065850253638)"));  // clearing
    EXPECT_EQ(add(QStringLiteral("DEF"), QStringLiteral("other")).value(), Outcome::Committed);
    EXPECT_EQ(add(QStringLiteral("GHI"), QStringLiteral("new")).value(), Outcome::Committed);
    // Readers never wait either; the clearing does.
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\n");
    const FileStatus clearing = record->clearLogIntoHistory(log, QDate(2024, 3, 1));
    ASSERT_TRUE(clearing.has_value());
    EXPECT_EQ(clearing->kind, FileError::Kind::InUse);
    side->run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(record->readStock(QStringLiteral("DEF")).value(), "other\r\n");
    EXPECT_EQ(changesMade(), 3);
}

// The session is ended while the change is being built: nothing was sent to be committed, so the
// change's id is not found once connected again, and the change is told as not made.
TEST_F(PgChangesTest, AChangeWhoseConnectionIsLostBeforeItsCommitIsNotMade) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    const QByteArray log = record->readLog().value();
    const FileResult<Outcome> outcome =
        record->commitStockChange(QStringLiteral("ABC"), [&](const QByteArray& current) {
            EXPECT_EQ(side->endOtherSessions(), 1);
            return std::optional(StockRecord::StockChange{
                current + "second\r\n",
                additionRecord(QStringLiteral("second"), QStringLiteral("10:00:01"))});
        });
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().kind, FileError::Kind::Other);
    EXPECT_EQ(outcome.error().file, database.where());
    EXPECT_TRUE(outcome.error().reason.endsWith(QStringLiteral("; the change was not made")))
        << outcome.error().reason.toStdString();
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "first\r\n");
    EXPECT_EQ(record->readLog().value(), log);
    EXPECT_EQ(changesMade(), 1);
}

// Commits a line to ABC on a session that, once its commit is made on the server, waits for a
// standby that never connects (as the tests' server is set up for sessions that ask for it), and
// ends that session there, so the answer is lost with the connection. `beforeTheCut` runs on a
// connection to the server's own database just before.
class PgLostAnswerTest : public PgStoreTest {
protected:
    FileResult<Outcome> commitWithItsAnswerLost(
        const std::function<void(SideConnection&)>& beforeTheCut = [](SideConnection&) {}) {
        EXPECT_NE(side->run(QStringLiteral("SHOW synchronous_standby_names")), QString())
            << "the tests' PostgreSQL server names no standby to wait for: start it with "
               "scripts/start-postgres.sh";
        FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(
            database.connection() + QStringLiteral(" options='-c synchronous_commit=on'"));
        if (!opened.ok())
            return opened.error();
        const std::unique_ptr<PostgresRecord> waiting = std::move(opened).value();
        std::thread cutter([&] {
            SideConnection server(database.server());
            const QString waitingForStandby =
                QStringLiteral(
                    "SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND "
                    "wait_event = 'SyncRep'")
                    .arg(database.name());
            QString pid;
            for (int look = 0; look < 6000 && pid.isEmpty(); ++look) {
                QThread::msleep(5);
                pid = server.run(waitingForStandby);
            }
            ASSERT_FALSE(pid.isEmpty()) << "no commit waited for the standby";
            beforeTheCut(server);
            server.run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        });
        const FileResult<Outcome> outcome =
            waiting->commitStockChange(QStringLiteral("ABC"), [&](const QByteArray& current) {
                return std::optional(
                    StockRecord::StockChange{current + "made once\r\n", madeOnceRecord});
            });
        cutter.join();
        return outcome;
    }

    void expectMadeOnce() {
        EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), "made once\r\n");
        EXPECT_EQ(record->readLog().value(), madeOnceRecord);
        EXPECT_EQ(changesMade(), 1);
    }

    const QByteArray madeOnceRecord =
        additionRecord(QStringLiteral("made once"), QStringLiteral("10:00:01"));
};

// Connected again, the change's id tells the change was made: committed, and made once.
TEST_F(PgLostAnswerTest, AChangeWhoseAnswerIsLostIsFoundByItsId) {
    const FileResult<Outcome> outcome = commitWithItsAnswerLost();
    ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
    EXPECT_EQ(outcome.value(), Outcome::Committed);
    expectMadeOnce();
}

// Where the server cannot be reached again to ask, the change is never told as not made: the
// user is told to look first.
TEST_F(PgLostAnswerTest, AChangeWhoseFateCannotBeToldIsNeverToldAsNotMade) {
    SideConnection server(database.server());
    const FileResult<Outcome> outcome = commitWithItsAnswerLost([&](SideConnection& server) {
        server.run(
            QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database.name()));
    });
    server.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(database.name()));
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().kind, FileError::Kind::Other);
    EXPECT_EQ(outcome.error().file, database.where());
    const QString& reason = outcome.error().reason;
    EXPECT_TRUE(reason.contains(QStringLiteral(
        "; whether the change was made could not be told (connection to server on socket")))
        << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(
        QStringLiteral(
            "failed: FATAL:  database \"%1\" is not currently accepting connections): look at the "
            "lines of ABC before making it again")
            .arg(database.name())))
        << reason.toStdString();
    expectMadeOnce();
}

}  // namespace
