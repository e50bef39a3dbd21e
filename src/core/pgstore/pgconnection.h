#pragma once

#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <vector>

// A statement the program sends to the server: fixed SQL whose values come as parameters ($1,
// $2, ...), never spliced into its text. A named one is prepared once on each connection and
// then only bound; one without a name is parsed each time (schema changes, the tests' own SQL).
struct PgStatement {
    const char* name;
    const char* sql;
};

// A statement and its parameters, each in the server's text form; a null QByteArray is NULL.
struct PgStep {
    const PgStatement* statement;
    QList<QByteArray> parameters = {};
};
inline constexpr PgStatement kPgBegin{"radu2_begin", "BEGIN"};
inline constexpr PgStatement kPgCommit{"radu2_commit", "COMMIT"};

// A parameter from text: never NULL, even where the text is empty.
inline QByteArray pgText(QStringView text) {
    QByteArray utf8 = text.toUtf8();
    return utf8.isNull() ? QByteArray("") : utf8;
}

// The answer to one statement, in the server's text form (UTF-8).
class PgResult {
public:
    explicit PgResult(PGresult* result) : result_(result, &PQclear) {}

    int rows() const { return PQntuples(result_.get()); }
    bool isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    QByteArrayView value(int row, int column) const {
        return {PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column)};
    }
    QString text(int row, int column) const { return QString::fromUtf8(value(row, column)); }
    const PGresult* raw() const { return result_.get(); }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

// One connection to the server, closed with the object. It is opened from libpq's keywords
// ("host=... port=... dbname=... user=... sslmode=... service=..."), or a postgresql:// address,
// never with a password: the program keeps none. libpq finds it where the site keeps it, in
// ~/.pgpass, the file PGPASSFILE names, or the service file.
//
// Not safe from two threads at once: whoever shares one serialises its use.
class PgConnection {
public:
    static FileResult<std::unique_ptr<PgConnection>> open(const QString& connection);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // "database NAME on HOST", HOST being the socket's folder where the server is reached
    // through one.
    QString where() const;

    // Opens the connection again where it was lost since its last use (the server restarted, or
    // ended the session), so a quiet hour costs the next command nothing.
    FileStatus ensureOpen(const QString& action);
    // Whether the connection was lost during the last statements.
    bool lost() const;
    // Opens the connection anew.
    FileStatus reopen(const QString& action);

    // Sends `steps` at once and waits for all their answers: one round trip. The first statement
    // that fails fails the rest; its failure is told as `action` failing: a lock that could not
    // be had within the lock wait as in use, anything else naming the server's words.
    FileResult<std::vector<PgResult>> run(const std::vector<PgStep>& steps, const QString& action);

    // Runs `sql`, a COPY ... TO STDOUT, handing over what the server sends as it comes: one
    // whole row at a time.
    FileStatus copyOut(const char* sql, const std::function<void(QByteArrayView)>& row,
                       const QString& action);

    // Ends the transaction under way, if any, leaving nothing of it.
    void rollBack();

private:
    explicit PgConnection(PGconn* connection) : connection_(connection) {}
    bool lostWhileQuiet() const;
    // What `action` failing with the connection's last words, or with the server's answer
    // `result`, is told as.
    FileError failure(const QString& action) const;
    FileError failure(const QString& action, const PGresult* result) const;
    void sendStep(const PgStep& step, std::vector<bool>& prepares);

    PGconn* connection_;
    QSet<QByteArray> prepared_;  // the named statements prepared on this connection
};

// Rolls back the transaction begun on a connection unless it was committed, so every way out of
// a change or a clearing that fails leaves nothing of it.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection) : connection_(connection) {}
    ~PgTransaction() {
        if (!ended_)
            connection_.rollBack();
    }
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    // The transaction committed (or was never begun): nothing to roll back.
    void ended() { ended_ = true; }

private:
    PgConnection& connection_;
    bool ended_ = false;
};
