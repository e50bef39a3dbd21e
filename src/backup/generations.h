#pragma once

#include "platform/fileerror.h"

#include <QString>

#include <optional>

// The older copies of the backup: before a copy is replaced or removed, it goes into a dated
// generation folder "Previous/<yyyy-MM-dd hh.mm>/" of the backup folder, as a second name of the
// same file where the file system has hard links (so keeping it costs no copy) and as a copy
// where it has not. Only the newest generations are kept.
class Generations {
public:
    // `backup` ends in '/'; `name` is the generation this backup fills.
    Generations(QString backup, QString name);

    static QString folderName() { return QStringLiteral("Previous"); }

    // Keeps the backup's current copy of `fileName` in this backup's generation.
    FileStatus keep(const QString& fileName);
    // Moves the copy of a file the data folder no longer has into this backup's generation.
    FileStatus moveAway(const QString& fileName);

    // Where this generation's copy of `fileName` stands, relative to the backup folder.
    QString keptAs(const QString& fileName) const;
    // The relative path of the newest generation's copy of `fileName` whose bytes pass `good`.
    std::optional<QString> newestCopy(const QString& fileName,
                                      bool (*good)(const QByteArray& bytes)) const;

    // Removes all but the newest `count` generations, oldest first.
    FileStatus prune(int count) const;

private:
    FileStatus ensureFolder();

    QString backup_;
    QString name_;
    bool made_ = false;
};
