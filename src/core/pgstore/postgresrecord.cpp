// The members of PostgresRecord that connect and read stock lines (see postgresrecord.h); changes
// are in pgchange.cpp, the log and the history in pglog.cpp.
#include "core/pgstore/postgresrecord.h"

#include "core/folder/stockname.h"
#include "core/pgstore/pgallstock.h"
#include "core/pgstore/pgconnection.h"
#include "core/pgstore/pgschema.h"
#include "core/pgstore/pgstatements.h"
#include "core/pgstore/pgtext.h"

namespace {

const QString kRead = QStringLiteral("read");

// Asks the lines, not the stocks table, so a code whose row exists but has no line yet is not
// found.
constexpr PgStatement kFindStock{"radu2_find_stock",
                                 "SELECT EXISTS (SELECT 1 FROM radu2.lines WHERE name = $1)"};
// Only codes with at least one line are counted.
constexpr PgStatement kCountCodes{"radu2_count_codes",
                                  "SELECT count(DISTINCT name) FROM radu2.lines"};

}  // namespace

// One connection serves both modes: the two settings are the same, so viewOnlyChanged never drops
// it.
FileResult<std::unique_ptr<PostgresRecord>> PostgresRecord::open(const QString& connection) {
    return open(connection, connection, false);
}

FileResult<std::unique_ptr<PostgresRecord>> PostgresRecord::open(
    const QString& fullAccessConnection, const QString& viewOnlyConnection, bool viewOnly) {
    // The tables are made or checked before any record exists, so a refused database yields only
    // its error and no record.
    FileResult<std::unique_ptr<PgConnection>> opened =
        PgConnection::open(viewOnly ? viewOnlyConnection : fullAccessConnection);
    if (!opened.ok())
        return opened.error();
    if (FileStatus refused = pgschema::ensure(*opened.value()))
        return *refused;
    std::unique_ptr<PostgresRecord> record(
        new PostgresRecord(std::move(opened).value(), fullAccessConnection, viewOnlyConnection));
    // Recorded before setViewOnly, so the open connection is known to match the mode it starts in.
    record->connectedViewOnly_ = viewOnly;
    record->setViewOnly(viewOnly);
    return record;
}

PostgresRecord::PostgresRecord(std::unique_ptr<PgConnection> connection,
                               QString fullAccessConnection, QString viewOnlyConnection)
    : connection_(std::move(connection)),
      fullAccessConnection_(std::move(fullAccessConnection)),
      viewOnlyConnection_(std::move(viewOnlyConnection)),
      where_(connection_->where()) {}

PostgresRecord::~PostgresRecord() = default;

QString PostgresRecord::where() const {
    return where_;
}

void PostgresRecord::setLockWait(std::chrono::milliseconds wait) {
    lockWait_ = wait;
}

// No connection only after viewOnlyChanged dropped it: one is opened as the current mode's role,
// without checking the tables again. Otherwise the open connection reconnects itself if it was
// lost. Called under using_ by withConnection.
FileStatus PostgresRecord::ensureOpen(const QString& action) {
    if (!connection_) {
        FileResult<std::unique_ptr<PgConnection>> opened =
            PgConnection::open(viewOnly() ? viewOnlyConnection_ : fullAccessConnection_);
        if (!opened.ok())
            return opened.error();
        connection_ = std::move(opened).value();
        connectedViewOnly_ = viewOnly();
        return std::nullopt;
    }
    return connection_->ensureOpen(action);
}

void PostgresRecord::viewOnlyChanged() {
    const std::lock_guard<std::mutex> mine(using_);
    // Under the lock, so no command is using the connection while it is dropped. It is kept where
    // the mode still matches or both modes share one setting; the next withConnection opens the
    // new one.
    if (connectedViewOnly_ != viewOnly() && fullAccessConnection_ != viewOnlyConnection_)
        connection_.reset();
}

QStringList PostgresRecord::findStock(const QString& code) {
    // A code that cannot name a stock file finds nothing, and the database is not asked at all.
    const QString typed = stockname::fromCode(code);
    if (!stockname::isSafe(typed))
        return {};
    const QString name = stockname::newFileName(typed);
    const FileResult<bool> found = withConnection(kRead, [&]() -> FileResult<bool> {
        const FileResult<std::vector<PgResult>> exists =
            connection_->run({{&kFindStock, {pgText(name)}}}, kRead);
        if (!exists.ok())
            return exists.error();
        // The server's text form of a boolean: "t" or "f".
        return exists.value()[0].value(0, 0) == "t";
    });
    // A lookup that fails finds nothing, as in a folder that cannot be read; the command that
    // follows it tells why.
    return found.ok() && found.value() ? QStringList{name} : QStringList();
}

FileResult<QByteArray> PostgresRecord::readStock(const QString& name) {
    return withConnection(kRead, [&]() -> FileResult<QByteArray> {
        const FileResult<std::vector<PgResult>> read =
            connection_->run({{&pgstatements::kReadLines, {pgText(name)}}}, kRead);
        if (!read.ok())
            return read.error();
        // A code with no lines gives NULL, which libpq reads as an empty value, so the stock reads
        // as empty bytes.
        return pgtext::inCodePage(read.value()[0].value(0, 0));
    });
}

FileResult<std::unique_ptr<StockRecord::AllStock>> PostgresRecord::allStock() {
    return withConnection(kRead, [&] { return pgallstock::read(*connection_); });
}

FileResult<int> PostgresRecord::productLineCount() {
    return withConnection(kRead, [&]() -> FileResult<int> {
        const FileResult<std::vector<PgResult>> counted = connection_->run({{&kCountCodes}}, kRead);
        if (!counted.ok())
            return counted.error();
        return counted.value()[0].text(0, 0).toInt();
    });
}

FileResult<QByteArray> PostgresRecord::readHistoryDay(const HistoryDay& day) const {
    // The day's bytes were read with the log and history, so this needs no connection and no lock.
    return day.readAlready;
}
