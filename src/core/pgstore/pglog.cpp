// The members of PostgresRecord that read the log and the history, and clear the log into the
// history (see postgresrecord.h).
#include "core/pgstore/postgresrecord.h"

#include "core/pgstore/pgconnection.h"
#include "core/pgstore/pgstatements.h"
#include "core/pgstore/pgtext.h"

namespace {

constexpr PgStatement kReadLog{"radu2_read_log",
                               "SELECT string_agg(record, '' ORDER BY id) FROM radu2.log_records "
                               "WHERE history_day IS NULL"};

constexpr PgStatement kBeginOneMoment{"radu2_begin_one_moment",
                                      "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"};
// Each day's records in the order they were cleared, as they were appended to its file.
constexpr PgStatement kHistoryDays{
    "radu2_history_days",
    "SELECT to_char(history_day, 'YYYY-MM-DD'), string_agg(record, '' ORDER BY clearing, id) "
    "FROM radu2.log_records "
    "WHERE ($1::date IS NULL OR history_day >= $1::date) "
    "AND ($2::date IS NULL OR history_day <= $2::date) "
    "GROUP BY history_day ORDER BY history_day"};
constexpr PgStatement kLaterDays{"radu2_later_days",
                                 "SELECT to_char(history_day, 'YYYY-MM-DD') FROM radu2.movements "
                                 "WHERE history_day > $1::date "
                                 "GROUP BY history_day ORDER BY history_day"};

// The same key on every workstation: one clearing at a time. Changes never take it.
constexpr PgStatement kClearingLock{"radu2_clearing_lock",
                                    "SELECT pg_advisory_xact_lock(5284065850253638)"};
constexpr PgStatement kInLog{"radu2_in_log",
                             "SELECT id, record FROM radu2.log_records "
                             "WHERE history_day IS NULL ORDER BY id"};
constexpr PgStatement kClear{
    "radu2_clear",
    "UPDATE radu2.movements SET history_day = $1::date, "
    "clearing = (SELECT nextval('radu2.clearings')) WHERE id = ANY ($2::bigint[])"};

const QString kRead = QStringLiteral("read");
const QString kClearAction = QStringLiteral("clear the log of");

QByteArray dateText(const QDate& day) {
    return day.isValid() ? day.toString(Qt::ISODate).toLatin1() : QByteArray();
}

// The records of a log as read, each as the server's text; nothing where it is no whole records.
std::optional<QList<QByteArray>> recordsOf(const QByteArray& log) {
    const std::optional<QList<QByteArrayView>> lines = pgtext::wholeLines(log);
    if (!lines || lines->size() % 4 != 0)
        return std::nullopt;
    QList<QByteArray> records;
    for (qsizetype i = 0; i < lines->size(); i += 4) {
        QByteArray record;
        for (qsizetype j = i; j < i + 4; ++j)
            record += pgtext::serverText((*lines)[j]) + "\r\n";
        records.append(record);
    }
    return records;
}

}  // namespace

FileResult<QByteArray> PostgresRecord::readLog() {
    return withConnection(kRead, [&]() -> FileResult<QByteArray> {
        const FileResult<std::vector<PgResult>> read = connection_->run({{&kReadLog}}, kRead);
        if (!read.ok())
            return read.error();
        return pgtext::inCodePage(read.value()[0].value(0, 0));
    });
}

FileResult<StockRecord::LogAndHistory> PostgresRecord::readLogAndHistory(const QDate& from,
                                                                         const QDate& to) {
    return withConnection(kRead, [&]() -> FileResult<LogAndHistory> {
        PgTransaction transaction(*connection_);
        const FileResult<std::vector<PgResult>> read =
            connection_->run({{&kBeginOneMoment},
                              {&kReadLog},
                              {&kHistoryDays, {dateText(from), dateText(to)}},
                              {&kLaterDays, {dateText(to)}},
                              {&kPgCommit}},
                             kRead);
        if (!read.ok())
            return read.error();
        transaction.ended();
        LogAndHistory found;
        found.log = pgtext::inCodePage(read.value()[1].value(0, 0));
        const PgResult& days = read.value()[2];
        for (int row = 0; row < days.rows(); ++row) {
            const QDate day = QDate::fromString(days.text(row, 0), Qt::ISODate);
            QByteArray bytes = pgtext::inCodePage(days.value(row, 1));
            const qint64 size = bytes.size();
            found.days.append(
                {QStringLiteral("%1, history of %2").arg(where_, day.toString(Qt::ISODate)), day,
                 size, std::move(bytes)});
        }
        const PgResult& later = read.value()[3];
        for (int row = 0; row < later.rows(); ++row)
            found.laterDays.append(QDate::fromString(later.text(row, 0), Qt::ISODate));
        return found;
    });
}

// The records read are found among the log's in order; a record another workstation's change
// committed after the reading stays in the log, wherever the server numbered it.
FileStatus PostgresRecord::clearLog(const QByteArray& alreadyRead, const QDate& day) {
    const std::optional<QList<QByteArray>> records = recordsOf(alreadyRead);
    if (alreadyRead.isEmpty() || !records)
        return std::nullopt;  // nothing to clear, or nothing that could be in the log
    return withConnection(kClearAction, [&]() -> FileStatus {
        PgTransaction transaction(*connection_);
        const FileResult<std::vector<PgResult>> inLog = connection_->run(
            {{&kPgBegin}, pgstatements::lockWait(lockWait_), {&kClearingLock}, {&kInLog}},
            kClearAction);
        if (!inLog.ok())
            return inLog.error();
        const PgResult& log = inLog.value()[3];
        QList<qint64> cleared;
        qsizetype next = 0;
        for (int row = 0; row < log.rows() && next < records->size(); ++row)
            if (log.value(row, 1) == (*records)[next]) {
                cleared.append(log.value(row, 0).toLongLong());
                ++next;
            }
        if (next < records->size())
            return std::nullopt;  // cleared elsewhere meanwhile
        const FileResult<std::vector<PgResult>> done = connection_->run(
            {{&kClear, {dateText(day), pgtext::numberArray(cleared)}}, {&kPgCommit}}, kClearAction);
        if (!done.ok())
            return done.error();
        transaction.ended();
        return std::nullopt;
    });
}
