#pragma once

#include "core/record/stockrecord.h"

#include <QUuid>

#include <memory>
#include <mutex>

class PgConnection;

// The stock record kept on a PostgreSQL server (see pgschema.h for its tables), for a site that
// has outgrown one shared folder. It reads and writes exactly what the data folder's files would
// hold, byte for byte, and refuses what they could not hold, so no window knows which store it
// has.
//
// - A stock code's lines are held under its name: the code without its trailing blanks in
//   capitals (codepage::toUpper), so one code in any letter case is one code. A code that could
//   not name a stock file is refused as a bad name before anything is touched, as in the folder.
// - A change is one transaction that locks the code's row and waits for it in the server's queue
//   for at most the lock wait: two codes never wait for each other. It writes the id the
//   workstation chose for it, so a change whose answer was lost with the connection is looked
//   up once connected again, and never reported as failed once made, nor made twice.
// - The day's log is the records not yet cleared, in the order the server numbered them; clearing
//   gives the records read their history day. A change that committed late may hold a lower
//   number than records already read and cleared, so clearing finds the records read among the
//   log's in order, never as a plain prefix of it.
//
// One connection, used by one thread at a time (the others wait); a day's history, once read,
// is read from memory from any thread.
class PostgresRecord : public StockRecord {
public:
    // Connects with libpq's `connection` settings and makes or upgrades the tables.
    static FileResult<std::unique_ptr<PostgresRecord>> open(const QString& connection);
    // The same for a workstation whose mode may change: it connects with `viewOnlyConnection`
    // (a role that may only read, in a session the server keeps read-only) while it is view-only,
    // and with `fullAccessConnection` while it has full access.
    static FileResult<std::unique_ptr<PostgresRecord>> open(const QString& fullAccessConnection,
                                                            const QString& viewOnlyConnection,
                                                            bool viewOnly);
    ~PostgresRecord() override;

    QString where() const override;
    QString dataFolderPath() const override { return {}; }
    void setLockWait(std::chrono::milliseconds wait) override;

    QStringList findStock(const QString& code) override;
    // The names are the database's own, never gathered first.
    bool indexRefreshing() const override { return false; }
    void waitForIndex() override {}
    FileResult<QByteArray> readStock(const QString& name) override;
    FileResult<std::unique_ptr<AllStock>> allStock() override;
    FileResult<int> productLineCount() override;

    // The database always holds the day's log, empty or not, as a data folder that was set up
    // holds its log file: a failure to reach it is told by reading it.
    bool logExists() override { return true; }
    FileResult<QByteArray> readLog() override;
    FileResult<LogAndHistory> readLogAndHistory(const QDate& from, const QDate& to) override;
    FileResult<QByteArray> readHistoryDay(const HistoryDay& day) const override;

protected:
    FileResult<Outcome> commitChange(const QString& code, const ChangeBuilder& build) override;
    FileStatus clearLog(const QByteArray& alreadyRead, const QDate& day) override;
    // The next command connects anew, as the role of the mode.
    void viewOnlyChanged() override;

private:
    PostgresRecord(std::unique_ptr<PgConnection> connection, QString fullAccessConnection,
                   QString viewOnlyConnection);

    // Runs `work` on the connection, which other threads wait for meanwhile, and which is opened
    // again first where it was lost while quiet. `work` returns a FileResult or a FileStatus.
    template <class Work>
    auto withConnection(const QString& action, const Work& work) -> decltype(work()) {
        const std::lock_guard<std::mutex> mine(using_);
        if (FileStatus lost = ensureOpen(action))
            return *lost;
        return work();
    }
    FileStatus ensureOpen(const QString& action);

    // The change with the id `change` to the code `name`, whose answer was lost with the
    // connection: looked up once connected again.
    FileResult<Outcome> settleLostCommit(const QString& name, const QUuid& change,
                                         const FileError& lost);

    std::unique_ptr<PgConnection> connection_;  // none after a change of mode, until used
    QString fullAccessConnection_;
    QString viewOnlyConnection_;
    bool connectedViewOnly_ = false;  // the mode the connection was opened for
    std::mutex using_;
    QString where_;
    std::chrono::milliseconds lockWait_{2000};
};
