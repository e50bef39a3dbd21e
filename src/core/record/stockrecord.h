#pragma once

#include "core/sys/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The stock record, wherever it is kept: the one way every command reaches the stock lines and
// the log. Two stores stand behind it: the shared data folder of plain files (DataFolder, the
// default, which the older program's sites have) and a PostgreSQL database (PostgresRecord).
// Whichever it is, the record reads and writes in the files' own form: a stock code's lines are
// the bytes its stock file would hold, and the log and the history are the bytes of their files,
// so every list, printout, label and spreadsheet reads alike from both and no window knows which
// store it has.
//
// A stock code's lines are held under a "name": the name of its stock file in the folder, the
// code as the database keeps it. A name comes from findStock and goes back to readStock.
class StockRecord {
public:
    virtual ~StockRecord() = default;

    // Where the record is, as a message names it: the data folder's path (ending in '/'), or the
    // database as "database NAME on HOST".
    virtual QString where() const = 0;
    // The data folder the record's files stand in (ending in '/'), which saved lists must keep
    // out of; empty where a database holds the record.
    virtual QString dataFolderPath() const = 0;

    // How long a change waits for another workstation's change to the same lines before it is
    // told they are in use.
    virtual void setLockWait(std::chrono::milliseconds wait) = 0;

    // -- Stock lines.

    // The names a stock code's lines are held under: none when the code has none, more than one
    // where several files read as the code (see DataFolder), which no change may then touch.
    virtual QStringList findStock(const QString& code) = 0;
    // Whether the names are still being gathered, so a lookup that found nothing may find more
    // after it, and waiting for that.
    virtual bool indexRefreshing() const = 0;
    virtual void waitForIndex() = 0;

    // The bytes of the lines held under `name`, as its stock file holds them; empty when it has
    // none (removed since it was found).
    virtual FileResult<QByteArray> readStock(const QString& name) = 0;
    // The same, one field a line by the shared reading rule.
    FileResult<QStringList> readStockLines(const QString& name);

    // Every code's lines at one look, for the listings: the count of codes and the bytes of each.
    // The look is read without waiting for any writer; a code whose lines went since the look
    // began reads as empty.
    class AllStock {
    public:
        virtual ~AllStock() = default;
        virtual qsizetype size() const = 0;
        // The bytes of the code at `index` into `buffer` (grown where too small), and how many;
        // safe from two threads at once.
        virtual FileResult<qsizetype> readInto(qsizetype index, QByteArray& buffer) const = 0;
    };
    virtual FileResult<std::unique_ptr<AllStock>> allStock() = 0;
    // How many product lines the record holds, as the main window counts them.
    virtual FileResult<int> productLineCount() = 0;

    // -- Changes.

    struct StockChange {
        QByteArray stockContent;  // the code's lines after the change; empty: it has none left
        QByteArray logRecord;     // appended to the log together with the change; may be empty
    };
    // Makes the change from the code's lines as they are while the change holds them (empty when
    // the code has none yet), or refuses it with nothing.
    using ChangeBuilder = std::function<std::optional<StockChange>(const QByteArray& current)>;

    enum class Outcome { Committed, Refused };

    // Changes the lines of `code` and appends its log record, both or neither. A code that cannot
    // name a stock file fails as a bad name before anything is touched, and one that several
    // files read as fails, naming them; a change that could not be had in the lock wait fails as
    // in use. Once a change is committed it is never reported as failed. A view-only workstation's
    // change is refused before anything is looked at.
    FileResult<Outcome> commitStockChange(const QString& code, const ChangeBuilder& build);

    // -- The day's log and the history of cleared days.

    virtual bool logExists() = 0;
    // The log's bytes as they stand between two changes.
    virtual FileResult<QByteArray> readLog() = 0;
    // Moves the records that were read (and printed or backed up) as `alreadyRead` out of the log
    // and into the history of `day`, both or neither. Records another workstation appended since
    // stay in the log: clearing them would lose them from every report. Refused on a view-only
    // workstation.
    FileStatus clearLogIntoHistory(const QByteArray& alreadyRead, const QDate& day);

    // The log and the history of the days from `from` to `to` (a null `to`: to the last day there
    // is), as they stood at one moment between two changes. Reading each day with readHistoryDay
    // afterwards gives every record once, in the log or in the history.
    struct HistoryDay {
        QString path;  // what a failure to read it names
        QDate day;
        qint64 size = 0;         // how much of it there was at that moment
        QByteArray readAlready;  // where the store read it at that moment: its bytes
    };
    struct LogAndHistory {
        QByteArray log;
        QList<HistoryDay> days;       // oldest day first
        QList<FileError> unreadable;  // what stands among the history and is none
        QList<QDate> laterDays;       // days after `to` that have a history, oldest first
    };
    virtual FileResult<LogAndHistory> readLogAndHistory(const QDate& from, const QDate& to) = 0;
    // A day's history as it stood at that moment; safe from several threads at once.
    virtual FileResult<QByteArray> readHistoryDay(const HistoryDay& day) const = 0;

    // -- The workstation's mode.

    // A view-only workstation may read everything and change nothing. Its record refuses every
    // change itself, whichever command asks and whether or not its window asked first; a
    // database also connects as a role the server lets only read.
    void setViewOnly(bool viewOnly);
    bool viewOnly() const { return viewOnly_; }

protected:
    // The store's own change and clear, asked only of a workstation with full access.
    virtual FileResult<Outcome> commitChange(const QString& code, const ChangeBuilder& build) = 0;
    virtual FileStatus clearLog(const QByteArray& alreadyRead, const QDate& day) = 0;
    // Told when the mode changes, after viewOnly() says the new one.
    virtual void viewOnlyChanged() {}

private:
    bool viewOnly_ = false;
};
