#pragma once

#include <QString>

#include <memory>

class StockRecord;

// A generated warehouse kept on a PostgreSQL server, and what its peers send the server. Only
// radu2_bench_db has them; radu2_bench, which keeps to data folders and loads no database library,
// fails each of them saying so (nodatabase.cpp).
namespace databasewarehouse {

// The record on `connection` (libpq's settings); a failure ends the run.
std::unique_ptr<StockRecord> open(const QString& connection);

// Opens the record on `connection` (libpq's settings) first, so its tables stand as the program
// makes them, then copies in the same warehouse `generate` writes into a data folder: `codes`
// codes of five lines each, and a log of warehouse::kLogRecords records, each with the id of its
// change. One transaction, then vacuumed and analysed, so the first timed run finds the tables
// as a warehouse in use has them, not freshly loaded.
void generate(const QString& connection, int codes);

// Writes into `file`, for psql, what a round of the bench's change does to `code` (an add of
// warehouse::addedLineOf, then an issue of it all) as the least a database can do for each:
// twice per round the minimal transaction, one line updated and one log record inserted.
void writePeerTransactions(const QString& file, const QString& code, int rounds);
// The same for pgbench, one round a run of the script: each client changes the code numbered by
// its client id (of `clients`), as each workstation of the bench changes a code of its own.
void writePeerBenchScript(const QString& file, int clients);

}  // namespace databasewarehouse
