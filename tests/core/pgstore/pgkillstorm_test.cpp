// Several workstation processes add stock to one database at once while they are killed at
// random instants and the server itself is stopped dead and started again mid-storm. Afterwards
// the database must hold exactly what was acknowledged: every change once with its record, none
// twice, none torn, none that was reported as failed.
#include "core/pgstore/postgresrecord.h"
#include "core/record/logrecords.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/textformat.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include "support/killstorm.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

const QString kScripts = QStringLiteral(RADU2_TEST_SUPPORT "/../../scripts/");

// A PostgreSQL server of this test's own, on a socket folder of its own: stopping it dead must not
// touch the server the other tests share.
class OwnServer {
public:
    OwnServer() {
        folder_.setAutoRemove(true);
        const int started =
            run(QStringLiteral("RADU2_PG_DIR=%1 %2start-postgres.sh %1/env >/dev/null")
                    .arg(folder_.path(), kScripts));
        EXPECT_EQ(started, 0) << "scripts/start-postgres.sh could not start a server in "
                              << folder_.path().toStdString();
        connection_ = QStringLiteral("host=%1/socket port=5432 user=radu2_test dbname=postgres")
                          .arg(folder_.path());
    }
    ~OwnServer() {
        run(QStringLiteral("RADU2_PG_DIR=%1 %2stop-postgres.sh").arg(folder_.path(), kScripts));
    }

    // Stops the server as a power cut would (no shutdown checkpoint) and starts it again.
    void crashAndRestart() {
        const QString owner =
            ::getuid() == 0 ? QStringLiteral("runuser -u postgres -- ") : QString();
        EXPECT_EQ(run(QStringLiteral("%1/usr/lib/postgresql/15/bin/pg_ctl -D %2/data -m immediate "
                                     "-w stop >/dev/null")
                          .arg(owner, folder_.path())),
                  0);
        EXPECT_EQ(run(QStringLiteral("RADU2_PG_DIR=%1 %2start-postgres.sh >/dev/null")
                          .arg(folder_.path(), kScripts)),
                  0);
    }

    const QString& connection() const { return connection_; }

private:
    static int run(const QString& command) {
        return std::system(command.toLocal8Bit().constData());
    }

    QTemporaryDir folder_{QStringLiteral("/tmp/radu2-storm-XXXXXX")};
    QString connection_;
};

// The line an add writes carries its own id in the location, so it can be traced.
QString lineWithId(const QString& code, const QString& id) {
    return stockline::build(code, QStringLiteral("B1"), QStringLiteral("ITEM"), QStringLiteral("1"),
                            id);
}

QString idOf(const QString& line) {
    return line.mid(74).trimmed();
}

void appendTo(int journal, const QString& entry) {
    const QByteArray bytes = entry.toLatin1() + '\n';
    (void)!::write(journal, bytes.constData(), size_t(bytes.size()));
}

// One workstation adding stock for ever, each add journalled before it is asked and after it
// is answered.
[[noreturn]] void runWorker(const QString& connection, const QString& journalPath, int worker,
                            SharedCount& acknowledged) {
    const int journal =
        ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    static const char* codes[] = {"P0", "p0", "P1", "P2", "p2", "P3"};
    std::unique_ptr<PostgresRecord> record;
    for (int seq = 0;; ++seq) {
        // While the server is down, opening fails; the workstation tries again.
        while (!record) {
            FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(connection);
            if (opened.ok())
                record = std::move(opened).value();
            else
                ::usleep(20000);
        }
        const QString id = QStringLiteral("W%1-%2").arg(worker).arg(seq);
        const QString code = QString::fromLatin1(codes[QRandomGenerator::global()->bounded(6)]);
        const QString line = lineWithId(code, id.toUpper());
        appendTo(journal, QStringLiteral("B ") + id);
        const FileResult<StockRecord::Outcome> result =
            record->commitStockChange(code, [&](const QByteArray& current) {
                return std::optional(
                    StockRecord::StockChange{current + crlfLines({line}),
                                             transactionlog::record(transactionlog::kAddition, line,
                                                                    QStringLiteral("12:00:00"))});
            });
        const bool ok = result.ok() && result.value() == StockRecord::Outcome::Committed;
        // A change whose answer was lost with a server that did not come back in time is told as
        // neither made nor not made, and the user asked to look: the journal says so.
        const bool untold = !result.ok() && result.error().reason.contains(QStringLiteral(
                                                "whether the change was made could not be"));
        appendTo(journal, QStringLiteral("R %1 %2").arg(id, ok       ? QStringLiteral("ok")
                                                            : untold ? QStringLiteral("untold")
                                                                     : QStringLiteral("failed")));
        if (ok)
            acknowledged.add();
    }
}

TEST(DatabaseStorm,
     WorkstationsKilledAtRandomAndAServerCrashLoseNothingAcknowledgedAndApplyNothingTwice) {
    OwnServer server;
    ASSERT_FALSE(HasFailure());
    QTemporaryDir journals;
    const QString database =
        QString(server.connection())
            .replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=storm"));
    ASSERT_EQ(std::system(QStringLiteral("psql -q -X \"%1\" -c 'CREATE DATABASE storm' >/dev/null")
                              .arg(server.connection())
                              .toLocal8Bit()
                              .constData()),
              0);
    // The tables exist before the storm, as at a site that has been running.
    ASSERT_TRUE(PostgresRecord::open(database).ok());

    constexpr int kWorkers = 4;
    constexpr int kTarget = 2000;
    bool crashed = false;
    const int kills = runWorkersKilledAtRandom(
        kWorkers, kTarget,
        [&](int worker, SharedCount& acknowledged) {
            runWorker(database, journals.filePath(QString::number(worker)), worker, acknowledged);
        },
        [&] {
            server.crashAndRestart();
            crashed = true;
        });

    FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(database);
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    PostgresRecord& record = *opened.value();
    QStringList lineIds;
    for (const char* code : {"P0", "P1", "P2", "P3"}) {
        const QStringList names = record.findStock(QString::fromLatin1(code));
        ASSERT_EQ(names.size(), 1) << code << ": codes typed in either case are one code";
        const QByteArray bytes = record.readStock(names.first()).value();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << code << " is cut";
        for (const QString& line : splitLines(codepage::decode(bytes))) {
            EXPECT_EQ(line.size(), 86) << "torn line " << line.toStdString();
            lineIds.append(idOf(line));
        }
    }
    const QByteArray log = record.readLog().value();
    const transactionlog::Grouped grouped = transactionlog::groupRecords(readFileFields(log));
    EXPECT_FALSE(grouped.cutInsideRecord);
    QStringList recordIds;
    for (const transactionlog::Record& written : grouped.records)
        recordIds.append(idOf(written.detail));

    QStringList sortedLines = lineIds, sortedRecords = recordIds;
    sortedLines.sort();
    sortedRecords.sort();
    EXPECT_EQ(sortedLines, sortedRecords) << "every line has its record and every record its line";
    const QSet<QString> present(lineIds.begin(), lineIds.end());
    EXPECT_EQ(present.size(), lineIds.size()) << "a change was applied twice";

    int acknowledgedSeen = 0;
    for (const QString& name : QDir(journals.path()).entryList(QDir::Files)) {
        QFile journal(journals.filePath(name));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        for (const QByteArray& entry : journal.readAll().split('\n')) {
            const QList<QByteArray> parts = entry.split(' ');
            if (parts.size() != 3 || parts[0] != "R")
                continue;
            const QString id = QString::fromLatin1(parts[1]).toUpper();
            if (parts[2] == "ok") {
                ++acknowledgedSeen;
                EXPECT_TRUE(present.contains(id))
                    << "acknowledged change lost: " << id.toStdString();
            } else if (parts[2] == "failed") {
                EXPECT_FALSE(present.contains(id))
                    << "a change reported as failed was made: " << id.toStdString();
            }
        }
    }
    EXPECT_GE(acknowledgedSeen, kTarget);
    EXPECT_TRUE(crashed);
    std::printf(
        "%d changes acknowledged, %lld lines in all, %d workstations killed, the server crashed "
        "once\n",
        acknowledgedSeen, static_cast<long long>(lineIds.size()), kills);
}

}  // namespace
