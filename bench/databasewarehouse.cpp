/*
 * Builds the bench warehouse on a PostgreSQL server through libpq, and writes the SQL its peers
 * replay. generate streams every table in one transaction through CopyIn, which buffers escaped
 * COPY text rows and sends them a megabyte at a time. peerRound renders one round as two plain
 * transactions. writePeerTransactions repeats it for psql, and writePeerBenchScript gives each
 * pgbench client its own branch. Any failure ends the process through fail.
 */
#include "databasewarehouse.h"

#include "benchsupport.h"
#include "warehouse.h"

#include "core/pgstore/postgresrecord.h"
#include "core/record/logrecords.h"
#include "core/stock/stockchanges.h"
#include "core/text/textformat.h"

#include <QFile>
#include <QUuid>

#include <libpq-fe.h>

#include <initializer_list>

namespace databasewarehouse {
namespace {

using benchsupport::fail;

// The one time of day every record carries, so no row differs between runs.
const QString kTime = QStringLiteral("12:00:00");

// Adds libpq's last error for this connection to what was being done.
[[noreturn]] void failOn(PGconn* server, const char* what) {
    fail(QByteArray(what).append(": ").append(PQerrorMessage(server)).constData());
}

// Only COMMAND_OK passes, so a statement that returns rows also fails. The result is freed before
// failing.
void run(PGconn* server, const char* sql) {
    PGresult* result = PQexec(server, sql);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!done)
        failOn(server, sql);
}

// Rows sent to a COPY ... FROM STDIN in its text form, a megabyte at a time.
class CopyIn {
public:
    // The server must answer by entering COPY_IN; anything else ends the run.
    CopyIn(PGconn* server, const char* sql) : server_(server) {
        PGresult* started = PQexec(server_, sql);
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        PQclear(started);
        if (!copying)
            failOn(server_, sql);
    }

    // Fields are tab-separated and each row ends in a newline. An empty QString becomes an empty
    // field, which COPY reads as an empty string, not NULL. The buffer is sent once it passes
    // 1<<20 = 1,048,576 bytes, so one row can take it slightly over.
    void row(std::initializer_list<QString> fields) {
        bool first = true;
        for (const QString& field : fields) {
            if (!first)
                rows_ += '\t';
            first = false;
            // The text form's own characters, escaped (the generated lines hold none of them).
            for (const char c : field.toUtf8()) {
                switch (c) {
                    case '\\':
                        rows_ += "\\\\";
                        break;
                    case '\t':
                        rows_ += "\\t";
                        break;
                    case '\n':
                        rows_ += "\\n";
                        break;
                    case '\r':
                        rows_ += "\\r";
                        break;
                    default:
                        rows_ += c;
                }
            }
        }
        rows_ += '\n';
        if (rows_.size() > (1 << 20))
            send();
    }

    // A null error message ends the copy normally. The first result carries COPY's status, and the
    // rest are drained so the connection can take the next command.
    void end() {
        send();
        if (PQputCopyEnd(server_, nullptr) != 1)
            failOn(server_, "end the copy");
        PGresult* ended = PQgetResult(server_);
        const bool done = PQresultStatus(ended) == PGRES_COMMAND_OK;
        PQclear(ended);
        while (PGresult* more = PQgetResult(server_))
            PQclear(more);
        if (!done)
            failOn(server_, "copy");
    }

private:
    void send() {
        // PQputCopyData returns 1 once the bytes are queued; the buffer is emptied only after
        // that.
        if (PQputCopyData(server_, rows_.constData(), int(rows_.size())) != 1)
            failOn(server_, "send the copy");
        rows_.clear();
    }

    PGconn* server_;
    QByteArray rows_;
};

// SQL's quoted form of `text`.
QString quoted(const QString& text) {
    // Doubles each single quote, so it's becomes 'it''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// What a round of the bench's change does to `code`, as the least a database can do for it.
QString peerRound(const QString& code, int round) {
    // One round's change as its own BEGIN to COMMIT. The line at position 1 is replaced, and one
    // movement gets a server-made id. %2, the code, fills both the UPDATE and the INSERT, and the
    // workstation is left empty.
    const auto transaction = [&](const QString& line, const QString& kind, const QString& detail) {
        return QStringLiteral(
                   "BEGIN;\n"
                   "UPDATE radu2.lines SET line = %1 WHERE name = %2 AND position = 1;\n"
                   "INSERT INTO radu2.movements (change_id, name, kind, detail, at_line, "
                   "separator, time_of_day, workstation) VALUES (gen_random_uuid(), %2, %3, %4, "
                   "%5, %6, %7, '');\n"
                   "COMMIT;\n")
            .arg(quoted(line), quoted(code), quoted(kind), quoted(detail),
                 quoted(transactionlog::kTimePrefix + kTime), quoted(transactionlog::kSeparator),
                 quoted(kTime));
    };
    const QString added = warehouse::addedLineOf(code, round);
    // The add puts the added line at position 1. The issue puts the generated first line back and
    // logs issueAll of the added line's first field. So every round starts from the same rows, and
    // any number of rounds can run.
    return transaction(added, transactionlog::kAddition, added) +
           transaction(warehouse::stockLineOf(code, 0), transactionlog::kIssueAll,
                       stockchange::issueAll(readFields(added).value(0)).logDetail);
}

void writeScript(const QString& file, const QString& script) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script.toUtf8()) < 0)
        fail("cannot write the peer's transactions");
}

}  // namespace

// Stocks are copied before the lines that name them, and changes before the movements that carry
// their ids.
void generate(const QString& connection, int codes) {
    if (!PostgresRecord::open(connection).ok())
        fail("cannot open the record in the database");
    // PQconnectdb returns a connection object even when it fails, so failOn can still read its
    // error.
    PGconn* server = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(server) != CONNECTION_OK)
        failOn(server, "connect");
    // All four copies share one transaction, so a run that fails midway commits none of them.
    run(server, "BEGIN");
    CopyIn stocks(server, "COPY radu2.stocks (name) FROM STDIN");
    for (int code = 0; code < codes; ++code)
        stocks.row({warehouse::codeOf(code)});
    stocks.end();
    CopyIn lines(server, "COPY radu2.lines (name, position, line) FROM STDIN");
    for (int code = 0; code < codes; ++code)
        for (int n = 0; n < 5; ++n)
            lines.row({warehouse::codeOf(code), QString::number(n + 1),
                       warehouse::stockLineOf(warehouse::codeOf(code), n)});
    lines.end();
    // The ids are made first, so each movement row carries the id of its changes row.
    QStringList changeIds;
    for (int record = 0; record < warehouse::kLogRecords; ++record)
        changeIds.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    CopyIn changes(server, "COPY radu2.changes (id) FROM STDIN");
    for (const QString& id : changeIds)
        changes.row({id});
    changes.end();
    CopyIn movements(server,
                     "COPY radu2.movements (change_id, name, kind, detail, at_line, separator, "
                     "time_of_day, workstation) FROM STDIN");
    for (int record = 0; record < warehouse::kLogRecords; ++record)
        movements.row({changeIds[record], warehouse::codeOf(record % codes),
                       transactionlog::kAddition, warehouse::loggedLineOf(record, codes),
                       transactionlog::kTimePrefix + kTime, transactionlog::kSeparator, kTime,
                       QString()});
    movements.end();
    run(server, "COMMIT");
    // VACUUM cannot run inside a transaction block, so it comes after COMMIT.
    run(server, "VACUUM (ANALYZE)");
    PQfinish(server);
}

void writePeerTransactions(const QString& file, const QString& code, int rounds) {
    QString script;
    // Each round adds two transactions, so 10 rounds give 20.
    for (int round = 0; round < rounds; ++round)
        script += peerRound(code, round);
    writeScript(file, script);
}

void writePeerBenchScript(const QString& file, int clients) {
    QString script;
    for (int client = 0; client < clients; ++client)
        script += QStringLiteral("\\%1 :client_id = %2\n")
                      .arg(client ? QStringLiteral("elif") : QStringLiteral("if"))
                      .arg(client) +
                  peerRound(warehouse::codeOf(client), 0);
    writeScript(file, script + QStringLiteral("\\endif\n"));
}

std::unique_ptr<StockRecord> open(const QString& connection) {
    FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(connection);
    if (!opened.ok())
        fail(qPrintable(opened.error().reason));
    // Moves the opened record out of the result.
    return std::move(opened).value();
}

}  // namespace databasewarehouse
