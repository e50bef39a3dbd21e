#pragma once

#include "core/sys/fileerror.h"
#include "core/sys/openfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The older copies of the backup: before a copy is replaced or removed, it goes into a generation
// folder "Previous/<number> <yyyy-MM-dd hh.mm>/" of the backup folder, as a second name of the
// same file where the file system has hard links (so keeping it costs no copy) and as a copy
// where it has not. The generations are the folders the record of generations names (see
// GenerationRecord), in the order it names them, never by the date in their names: a
// workstation's clock may be behind or ahead. Only the newest generations are kept. Anything
// else in "Previous", a folder named like a generation included, is left alone and named.
class Generations {
public:
    // Opens "Previous" in `backup` (which must outlive this) and reads which generations it
    // holds. This backup's generation (and "Previous" where missing) is made at its first `keep`,
    // named with the next number and `stamp`.
    static FileResult<Generations> open(const OpenFolder& backup, const QString& stamp);

    // Keeps the copy `fileName` of `from` (the backup folder, or its `subfolder` such as the
    // history's) in this backup's generation. Not flushed: see `flush`.
    FileStatus keep(const OpenFolder& from, const QString& subfolder, const QString& fileName);
    // Makes what `keep` did survive a crash; until it returns, no kept copy may be replaced or
    // removed from the backup folder.
    FileStatus flush() const;

    // The relative path of the newest generation's copy of `fileName` whose bytes pass `good`.
    std::optional<QString> newestCopy(const QString& fileName,
                                      bool (*good)(const QByteArray& bytes)) const;

    // Removes all but the newest `count` generations, oldest first; the one this backup made is
    // never removed.
    FileStatus prune(int count);

    // Entries of "Previous" that are no generation (a file, a link, a folder the record does not
    // name).
    const QStringList& strangers() const { return strangers_; }
    // The record of generations as found, where it was damaged: it was started afresh, so every
    // generation it named is left alone and none removed.
    const FileStatus& damagedRecord() const { return damagedRecord_; }

private:
    struct Generation {
        QString name;
        bool folder;  // a link or a file in its place is neither counted nor removed
    };
    Generations(const OpenFolder& backup, std::optional<OpenFolder> previous,
                QList<Generation> recorded, qint64 nextNumber, QStringList strangers,
                FileStatus damagedRecord, QString stamp);
    FileResult<const OpenFolder*> current(const QString& subfolder);
    FileStatus makeCurrent();
    FileStatus writeRecord() const;

    const OpenFolder* backup_;
    std::optional<OpenFolder> previous_;
    QList<Generation> recorded_;  // oldest first, as the record names them, of those still found
    qint64 nextNumber_;
    QStringList strangers_;
    FileStatus damagedRecord_;
    QString stamp_;
    QString currentName_;
    std::optional<OpenFolder> current_;
    std::optional<OpenFolder> currentSubfolder_;
};
