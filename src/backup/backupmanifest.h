#pragma once

#include "platform/filesystem.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What the last backup copied: for each file of the data folder, its size and modification time
// then, and those of its copy. A file whose stamp and whose copy's stamp are still those is not
// read again; any other is compared by content. It is kept as the hidden file ".manifest" of the backup folder; a manifest that
// cannot be read, or a line of it that does not parse, only costs a comparison.
class BackupManifest {
public:
    static QString fileName() { return QStringLiteral(".manifest"); }

    static BackupManifest readFrom(const QString& backup);
    // The manifest that the bytes of a ".manifest" hold: the lines that parse.
    static BackupManifest parse(const QByteArray& bytes);
    QByteArray serialize() const;

    struct Entry {
        filesystem::Stamp file;
        filesystem::Stamp copy;
        bool operator==(const Entry&) const = default;
    };
    bool unchanged(const QString& name, const Entry& now) const;
    void record(const QString& name, const Entry& now);

    bool operator==(const BackupManifest&) const = default;

private:
    QHash<QString, Entry> entries_;
};
