#pragma once

#include "core/folder/foldernames.h"
#include "core/folder/stockfileindex.h"
#include "core/record/stockrecord.h"
#include "core/sys/fileerror.h"
#include "core/sys/filelimits.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// The shared data folder, and the one place that knows how its files are touched. Several
// workstations use the folder at once, possibly over NFS or SMB, and any of them may be killed
// at any instant, so:
//
// - Every change runs under one writer lock: an open-file-description lock on a byte far beyond
//   the data of the hidden file ".lock", which is never replaced or removed. A lock that cannot
//   be had within the lock wait is reported as the data being in use.
// - Files are replaced whole through hidden work files and rename, never edited in place; a
//   reader therefore sees the old or the new version of a stock file and needs no lock.
// - A stock change and its log record commit together: both are first written into the hidden
//   redo record ".intent", whose flush is the commit point, then applied, and the record emptied.
//   It is the one file written in place but for the log: into the empty record the last change
//   left (see redofile.h), and checked whole by its checksum. Whoever next takes the lock applies
//   a redo record left by a dead process, and removes work files left by one from the hidden work
//   folder ".work".
// - The log "eod" is written in place (at the offset the redo record names), so its readers take
//   the lock for the moment of their read.
// - Anyone may put anything into the folder: its files are opened without following links and
//   without blocking, and must be plain files; a name read from the redo record passes the rules
//   of a typed stock code before anything is done with it.
//
// Each of these stands in a file of its own: the writer lock (writerlock.h), the redo records
// (redorecord.h) and their file (redofile.h), applying them (applyredo.h) and recovery
// (recovery.h), setting aside what was planted (setaside.h), and the naming of stock files
// (stockname.h). The members are defined in datafolder.cpp (changes), stockfiles.cpp (finding and
// listing stock files) and logandhistory.cpp (reading and clearing the log).
class DataFolder : public StockRecord {
public:
    // `path` ends in '/'.
    explicit DataFolder(const QString& path);

    const QString& path() const { return path_; }
    QString where() const override { return path_; }
    QString dataFolderPath() const override { return path_; }
    QString filePath(const QString& name) const { return path_ + name; }
    // The hidden folder the writers' work files stand in, ending in '/'.
    QString workFolder() const { return path_ + foldernames::kWork + u'/'; }

    // How long a change waits for another workstation's change to finish before giving up.
    void setLockWait(std::chrono::milliseconds wait) override { lockWait_ = wait; }

    // -- Readers: no lock.

    // The names of the stock files of a stock code, whatever the letter case or code page of
    // either: none when no such file exists or the code cannot name a stock file, and more than
    // one where several files read as the code (made by hand, or by the older program beside
    // this one), which no change may then touch (see commitStockChange). Cheap enough for every
    // keystroke and for the writer lock: it tries the typed and the upper-case names in both
    // spellings, and looks in the index of names as it stands (see StockFileIndex), which a
    // change of the folder has rebuilt in the background.
    QStringList findStock(const QString& code) override;
    // Whether the index is being rebuilt; a lookup that found nothing may find more after it.
    bool indexRefreshing() const override { return index_.refreshing(); }
    // Waits for a rebuild of the index that is under way.
    void waitForIndex() override { index_.waitForRefresh(); }

    // The bytes of a stock file; empty where it was removed since it was found.
    FileResult<QByteArray> readStock(const QString& fileName) override;

    // The stock files as they stand, each read whole as it stands when read (see OpenFolder).
    FileResult<std::unique_ptr<AllStock>> allStock() override;
    // The plain files less the log and the notice.
    FileResult<int> productLineCount() override;

    // The names of all stock files: plain files that are not hidden, less the data folder's own.
    FileResult<QStringList> listStockFiles() const;
    // The names of every plain file that is not hidden, the log and the notice included.
    FileResult<QStringList> listPlainFiles() const;

    bool logExists() override;
    // The log as it stands between two changes. On a share this workstation may only read, it is
    // read without the lock, less a record cut by a writer at that moment.
    FileResult<QByteArray> readLog() override;

    // The log and the history files of the days from `from` to `to` (a null `to`: to the last day
    // there is), as they stood at one moment between two changes: the log's bytes, and how much
    // of each history file there was. History files only grow, so reading each up to that size
    // afterwards, without the lock, gives every record once, in the log or in the history.
    FileResult<LogAndHistory> readLogAndHistory(const QDate& from, const QDate& to) override;
    // A history file as it stood at that moment: no lock, since it only grows.
    FileResult<QByteArray> readHistoryDay(const HistoryDay& day) const override;

protected:
    // -- Writers: under the writer lock.

    // Changes the stock file of `code` and appends its log record, both or neither. A code that
    // cannot be a file name fails as a bad name before anything is touched, and a code that
    // several files read as fails, naming them, before anything is written; a new stock file
    // takes the upper-case form of the code. Once a change is committed it is never reported as
    // failed, even where applying it must be left to the next writer.
    FileResult<Outcome> commitChange(const QString& code, const ChangeBuilder& build) override;
    // Moves the records that were read (and printed or backed up) as `alreadyRead` out of the log
    // and onto the end of the history file of `day`, both or neither (see LogClearRecord).
    // Records another workstation appended since stay in the log: clearing them would lose them
    // from every report. A history folder that is a link or no folder is refused.
    FileStatus clearLog(const QByteArray& alreadyRead, const QDate& day) override;

private:
    // Runs `work` under the writer lock, after recovery. Where the lock file cannot be opened for
    // lack of write access, `withoutWriteAccess` runs instead, when given.
    FileStatus withWriterLock(const std::function<FileStatus()>& work,
                              const std::function<FileStatus()>& withoutWriteAccess = {});
    QStringList findStockFiles(const QString& code, StockFileIndex::Refresh refresh);
    // Under the writer lock: the stock file of the code, or the upper-case name for a new one;
    // a failure naming them where several files read as the code.
    FileResult<QString> existingOrNewName(const QString& name);

    QString path_;
    std::chrono::milliseconds lockWait_{2000};

    StockFileIndex index_;
};
