#include "core/pgstore/pgconnection.h"

#include <poll.h>

#include <cstring>

namespace {

const QString kConnectTo = QStringLiteral("connect to");

// The server's and libpq's messages may run to several lines (a detail, a hint): a message box
// shows the first, which says what happened.
QString firstLine(const char* message) {
    const QString text = QString::fromUtf8(message).trimmed();
    return text.section(u'\n', 0, 0).trimmed();
}

QString whereOf(const QString& database, const QString& host) {
    return QStringLiteral("database %1 on %2").arg(database, host);
}

// The value the settings give `keyword`; nothing where they give it none.
const char* optionValue(const PQconninfoOption* options, const char* keyword) {
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        if (std::strcmp(option->keyword, keyword) == 0)
            return option->val;
    return nullptr;
}

// Where settings that are refused before any connection is tried lead, as far as they tell.
QString whereSettingsLead(const PQconninfoOption* options) {
    QString database = QString::fromUtf8(optionValue(options, "dbname"));
    if (database.isEmpty())
        database = QString::fromUtf8(optionValue(options, "service"));
    const QString host = QString::fromUtf8(optionValue(options, "host"));
    return whereOf(database.isEmpty() ? QStringLiteral("(default)") : database,
                   host.isEmpty() ? QStringLiteral("(default)") : host);
}

using Options = std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)>;

}  // namespace

FileResult<std::unique_ptr<PgConnection>> PgConnection::open(const QString& connection) {
    const QByteArray settings = connection.toUtf8();
    char* parseError = nullptr;
    const Options options(PQconninfoParse(settings.constData(), &parseError), &PQconninfoFree);
    if (!options) {
        const QString reason = parseError ? firstLine(parseError) : QStringLiteral("out of memory");
        PQfreemem(parseError);
        return FileError::other(QStringLiteral("the database settings"), QStringLiteral("read"),
                                reason);
    }
    // Refused whatever it holds, so no password lingers in a settings file or in memory.
    if (optionValue(options.get(), "password"))
        return FileError::other(
            whereSettingsLead(options.get()), kConnectTo,
            QStringLiteral("the settings give a password, which the program never keeps; put it "
                           "in ~/.pgpass (or the file PGPASSFILE names) or in the service file, "
                           "where the database library reads it"));
    // Before the settings, so they may say otherwise; the text encoding after, so they cannot.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname",
                              "client_encoding", nullptr};
    const char* values[] = {"10", "radu2", settings.constData(), "UTF8", nullptr};
    PGconn* opened = PQconnectdbParams(keywords, values, 1);
    std::unique_ptr<PgConnection> made(new PgConnection(opened));
    if (PQstatus(opened) != CONNECTION_OK)
        return made->failure(kConnectTo);
    return made;
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

QString PgConnection::where() const {
    return whereOf(QString::fromUtf8(PQdb(connection_)), QString::fromUtf8(PQhost(connection_)));
}

bool PgConnection::lost() const {
    return PQstatus(connection_) == CONNECTION_BAD;
}

FileStatus PgConnection::reopen(const QString& action) {
    prepared_.clear();
    PQreset(connection_);
    if (lost())
        return failure(action);
    return std::nullopt;
}

bool PgConnection::lostWhileQuiet() const {
    if (lost())
        return true;
    // A quiet session has nothing to say, and a server that ends one says why first (a restart,
    // an administrator, a time limit) before it closes it: whatever it said since, the session is
    // over or ending. Another session costs little.
    pollfd socket{PQsocket(connection_), POLLIN, 0};
    return ::poll(&socket, 1, 0) != 0;
}

FileStatus PgConnection::ensureOpen(const QString& action) {
    if (!lostWhileQuiet())
        return std::nullopt;
    return reopen(action);
}

FileError PgConnection::failure(const QString& action) const {
    return FileError::other(where(), action, firstLine(PQerrorMessage(connection_)));
}

FileError PgConnection::failure(const QString& action, const PGresult* result) const {
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary)
        return failure(action);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // The lock wait ran out: another workstation holds what this one waited for.
    const bool lockWaitOver = state && std::strcmp(state, "55P03") == 0;
    return FileError{lockWaitOver ? FileError::Kind::InUse : FileError::Kind::Other, where(),
                     action, firstLine(primary)};
}

void PgConnection::rollBack() {
    if (lost() || PQtransactionStatus(connection_) == PQTRANS_IDLE)
        return;
    static constexpr PgStatement kRollback{"radu2_rollback", "ROLLBACK"};
    run({{&kRollback}}, QStringLiteral("roll back"));
}

void PgConnection::sendStep(const PgStep& step, std::vector<bool>& prepares) {
    std::vector<const char*> values;
    values.reserve(step.parameters.size());
    for (const QByteArray& parameter : step.parameters)
        values.push_back(parameter.isNull() ? nullptr : parameter.constData());
    const int count = int(values.size());
    const PgStatement& statement = *step.statement;
    if (!statement.name) {
        prepares.push_back(false);
        PQsendQueryParams(connection_, statement.sql, count, nullptr, values.data(), nullptr,
                          nullptr, 0);
        return;
    }
    const bool prepare = !prepared_.contains(QByteArray(statement.name));
    prepares.push_back(prepare);
    if (prepare)
        PQsendPrepare(connection_, statement.name, statement.sql, 0, nullptr);
    PQsendQueryPrepared(connection_, statement.name, count, values.data(), nullptr, nullptr, 0);
}

FileResult<std::vector<PgResult>> PgConnection::run(const std::vector<PgStep>& steps,
                                                    const QString& action) {
    if (!PQenterPipelineMode(connection_))
        return failure(action);
    std::vector<bool> prepares;
    for (const PgStep& step : steps)
        sendStep(step, prepares);
    // Each statement answers with one result and a null after it; the sync ends them all.
    std::vector<PgResult> answers;
    if (PQpipelineSync(connection_)) {
        std::size_t nulls = 0;
        while (!lost() && nulls <= 2 * prepares.size()) {
            PGresult* answer = PQgetResult(connection_);
            if (!answer) {
                ++nulls;
                continue;
            }
            if (PQresultStatus(answer) == PGRES_PIPELINE_SYNC) {
                PQclear(answer);
                break;
            }
            answers.emplace_back(answer);
        }
    }
    PQexitPipelineMode(connection_);

    std::vector<PgResult> results;
    auto next = answers.begin();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The answer to the statement's preparing, where it was sent, then to the statement.
        for (int part = prepares[i] ? 0 : 1; part < 2; ++part) {
            if (next == answers.end())
                return failure(action);
            const ExecStatusType status = PQresultStatus(next->raw());
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                return failure(action, next->raw());
            if (part == 0)
                prepared_.insert(QByteArray(steps[i].statement->name));
            else
                results.push_back(std::move(*next));
            ++next;
        }
    }
    return results;
}

FileStatus PgConnection::copyOut(const char* sql, const std::function<void(QByteArrayView)>& row,
                                 const QString& action) {
    const PgResult started(PQexec(connection_, sql));
    if (PQresultStatus(started.raw()) != PGRES_COPY_OUT)
        return failure(action, started.raw());
    char* data = nullptr;
    int size = 0;
    while ((size = PQgetCopyData(connection_, &data, 0)) > 0) {
        row(QByteArrayView(data, size));
        PQfreemem(data);
    }
    std::optional<FileError> failed;
    while (PGresult* end = PQgetResult(connection_)) {
        if (!failed && PQresultStatus(end) != PGRES_COMMAND_OK)
            failed = failure(action, end);
        PQclear(end);
    }
    if (!failed && size == -2)
        failed = failure(action);
    return failed;
}
