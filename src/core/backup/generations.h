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
// where it has not. Generations are ordered by their number, which only grows from one backup to
// the next, never by the date in their name: a workstation's clock may be behind or ahead. Only
// the newest generations are kept; folders of the older form "<yyyy-MM-dd hh.mm>" count as older
// than any numbered one. Anything else in "Previous" is left alone and named.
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

    // Entries of "Previous" that are no generation (a file, a link, a folder of another name).
    const QStringList& strangers() const { return strangers_; }

private:
    struct Generation {
        qint64 number;  // 0 for the older, unnumbered form
        QString name;
    };
    Generations(const OpenFolder& backup, std::optional<OpenFolder> previous,
                QList<Generation> existing, QStringList strangers, QString stamp);
    static bool olderFirst(const Generation& a, const Generation& b);
    FileResult<const OpenFolder*> current(const QString& subfolder);

    const OpenFolder* backup_;
    std::optional<OpenFolder> previous_;
    QList<Generation> existing_;  // oldest first
    QStringList strangers_;
    QString stamp_;
    QString currentName_;
    std::optional<OpenFolder> current_;
    std::optional<OpenFolder> currentSubfolder_;
    QString subfolderName_;
};
