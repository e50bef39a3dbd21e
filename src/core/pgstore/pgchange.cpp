// The member of PostgresRecord that changes a code's lines with their log record (see
// postgresrecord.h), and what settles a change whose answer was lost with the connection.
#include "core/pgstore/postgresrecord.h"

#include "core/folder/stockname.h"
#include "core/pgstore/pgconnection.h"
#include "core/pgstore/pgstatements.h"
#include "core/pgstore/pgtext.h"
#include "core/record/logrecords.h"
#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"
#include "core/text/codepage.h"

#include <thread>

namespace {

const QString kChange = QStringLiteral("change");

constexpr PgStatement kAddStock{
    "radu2_add_stock", "INSERT INTO radu2.stocks (name) VALUES ($1) ON CONFLICT DO NOTHING"};
constexpr PgStatement kLockStock{"radu2_lock_stock",
                                 "SELECT 1 FROM radu2.stocks WHERE name = $1 FOR UPDATE"};
constexpr PgStatement kPutLines{"radu2_put_lines",
                                "INSERT INTO radu2.lines (name, position, line) "
                                "SELECT $1, p, l FROM unnest($2::integer[], $3::text[]) AS t(p, l) "
                                "ON CONFLICT (name, position) DO UPDATE SET line = excluded.line"};
constexpr PgStatement kCutLines{"radu2_cut_lines",
                                "DELETE FROM radu2.lines WHERE name = $1 AND position > $2"};
constexpr PgStatement kNoteChange{"radu2_note_change",
                                  "INSERT INTO radu2.changes (id) VALUES ($1)"};
constexpr PgStatement kAddMovement{
    "radu2_add_movement",
    "INSERT INTO radu2.movements (change_id, name, kind, detail, at_line, separator, "
    "time_of_day, workstation) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"};
constexpr PgStatement kChangeMade{"radu2_change_made",
                                  "SELECT EXISTS (SELECT 1 FROM radu2.changes WHERE id = $1)"};

// How often, and how far apart at first, a connection lost while committing is made again to
// learn whether the change was made.
constexpr int kReconnectTries = 5;
constexpr std::chrono::milliseconds kFirstPause{100};

// A transaction that holds the code's row, waiting at most `wait` for another workstation's
// change to it. The row is made where the code has none yet, so a code's first line is locked
// too; a row another workstation is making is waited for as well.
std::vector<PgStep> lockingTheCode(const QByteArray& name, std::chrono::milliseconds wait) {
    return {{&kPgBegin}, pgstatements::lockWait(wait), {&kAddStock, {name}}, {&kLockStock, {name}}};
}

FileError refusal(const QString& where, const QString& reason) {
    return FileError::other(where, kChange, reason);
}

// What writes the change: the lines that differ from those the code has (a typical change
// rewrites one line, or adds one), those beyond the new last line cut, the change's id and its
// log record, and the commit. Content or a record the files could not hold is refused.
FileResult<std::vector<PgStep>> writingTheChange(const QString& where, const QString& name,
                                                 const QByteArray& current,
                                                 const StockRecord::StockChange& change,
                                                 const QByteArray& changeId) {
    const QByteArrayView content = change.stockContent;
    if (content.size() > filelimits::kStockFile.bytes)
        return refusal(
            where, QStringLiteral("the lines of %1 would hold ")
                       .arg(name)
                       .append(filesystem::beyondLimit(content.size(), filelimits::kStockFile)));
    const std::optional<QList<QByteArrayView>> lines = pgtext::wholeLines(content);
    if (!lines)
        return refusal(where, QStringLiteral("the new lines of %1 are not whole lines, each ended "
                                             "by CR LF and without a CR, LF or NUL of its own, "
                                             "which a stock file could not hold")
                                  .arg(name));
    const std::optional<QList<QByteArrayView>> record = pgtext::wholeLines(change.logRecord);
    if (!record || (!record->isEmpty() && record->size() != 4))
        return refusal(where, QStringLiteral("the log record of the change of %1 is not four "
                                             "whole lines, each ended by CR LF and without a CR, "
                                             "LF or NUL of its own, which the log could not hold")
                                  .arg(name));
    const QList<QByteArrayView> before =
        pgtext::wholeLines(current).value_or(QList<QByteArrayView>());
    const QByteArray nameText = pgText(name);
    QList<qint64> positions;
    QList<QByteArrayView> changed;
    for (qsizetype i = 0; i < lines->size(); ++i)
        if (i >= before.size() || before[i] != (*lines)[i]) {
            positions.append(i + 1);
            changed.append((*lines)[i]);
        }
    std::vector<PgStep> steps;
    if (!changed.isEmpty())
        steps.push_back(
            {&kPutLines, {nameText, pgtext::numberArray(positions), pgtext::textArray(changed)}});
    if (lines->size() < before.size())
        steps.push_back({&kCutLines, {nameText, QByteArray::number(lines->size())}});
    steps.push_back({&kNoteChange, {changeId}});
    if (!record->isEmpty()) {
        const transactionlog::Record parsed{
            codepage::decode((*record)[0]), codepage::decode((*record)[1]),
            codepage::decode((*record)[2]), codepage::decode((*record)[3])};
        steps.push_back(
            {&kAddMovement,
             {changeId, nameText, pgText(parsed.kind), pgText(parsed.detail), pgText(parsed.time),
              pgText(parsed.separator), pgText(parsed.timeOfDay()), pgText(parsed.workstation())}});
    }
    steps.push_back({&kPgCommit});
    return steps;
}

// A failure that cost the connection before the change was sent to be committed.
FileError notMade(FileError lost) {
    lost.reason += QStringLiteral("; the change was not made");
    return lost;
}

}  // namespace

FileResult<StockRecord::Outcome> PostgresRecord::commitChange(const QString& code,
                                                              const ChangeBuilder& build) {
    const QString typed = stockname::fromCode(code);
    if (!stockname::isSafe(typed))
        return FileError{FileError::Kind::BadName, typed, QStringLiteral("use"),
                         QStringLiteral("it cannot be the name of a stock file")};
    const QString name = stockname::newFileName(typed);
    const QByteArray nameText = pgText(name);
    return withConnection(kChange, [&]() -> FileResult<Outcome> {
        PgTransaction transaction(*connection_);
        std::vector<PgStep> reading = lockingTheCode(nameText, lockWait_);
        reading.push_back({&pgstatements::kReadLines, {nameText}});
        const FileResult<std::vector<PgResult>> read = connection_->run(reading, kChange);
        if (!read.ok())
            return connection_->lost() ? notMade(read.error()) : read.error();
        const QByteArray current = pgtext::inCodePage(read.value().back().value(0, 0));
        const std::optional<StockChange> change = build(current);
        if (!change)
            return Outcome::Refused;
        const QUuid id = QUuid::createUuid();
        const FileResult<std::vector<PgStep>> writing =
            writingTheChange(where_, name, current, *change, id.toByteArray(QUuid::WithoutBraces));
        if (!writing.ok())
            return writing.error();
        const FileResult<std::vector<PgResult>> written =
            connection_->run(writing.value(), kChange);
        if (written.ok()) {
            transaction.ended();
            return Outcome::Committed;
        }
        if (!connection_->lost())
            return written.error();
        // The commit was sent: whether it was made is for the server to tell.
        transaction.ended();
        return settleLostCommit(name, id, written.error());
    });
}

// The commit may have been made before the connection went, or may yet be made by the session
// the server still runs for it. That session holds the code's row until its transaction ends, so
// taking the row waits for it (for at most the lock wait), and the change's id then tells.
FileResult<StockRecord::Outcome> PostgresRecord::settleLostCommit(const QString& name,
                                                                  const QUuid& change,
                                                                  const FileError& lost) {
    const auto untold = [&](const QString& why) {
        return refusal(where_,
                       lost.reason + QStringLiteral("; whether the change was made could not be "
                                                    "told (%1): look at the lines of %2 before "
                                                    "making it again")
                                         .arg(why, name));
    };
    FileStatus reopened = connection_->reopen(kChange);
    std::chrono::milliseconds pause = kFirstPause;
    for (int attempt = 1; reopened && attempt < kReconnectTries; ++attempt, pause *= 2) {
        std::this_thread::sleep_for(pause);
        reopened = connection_->reopen(kChange);
    }
    if (reopened)
        return untold(reopened->reason);
    PgTransaction transaction(*connection_);
    std::vector<PgStep> lookingUp = lockingTheCode(pgText(name), lockWait_);
    lookingUp.push_back({&kChangeMade, {change.toByteArray(QUuid::WithoutBraces)}});
    const FileResult<std::vector<PgResult>> found = connection_->run(lookingUp, kChange);
    if (!found.ok())
        return untold(found.error().reason);
    if (found.value().back().value(0, 0) == "t")
        return Outcome::Committed;
    return notMade(lost);
}
