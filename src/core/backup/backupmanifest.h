#pragma once

#include "core/sys/filesystem.h"
#include "core/sys/openfolder.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <future>

// What the last backup copied: for each file of the data folder, its stamp then (size,
// modification time, inode and change time), and that of its copy. A file whose stamp and whose
// copy's stamp are still those is not read again; any other is compared by content. It is kept as
// the hidden file ".manifest" of the backup folder; a manifest that cannot be read, or a line of
// it that does not parse, only costs a comparison.
//
// A stamp vouches for a file only when the change it records is older than the backup that took
// it, by more than the coarsest clock a file system keeps (FAT counts in two seconds): a file
// changed again within the same tick would keep every field of its stamp. So the manifest holds
// when its backup began, by the file system's own clock, and a stamp newer than that is compared
// by content until a later manifest is written.
class BackupManifest {
public:
    // The manifest `name` of `folder`, read a piece at a time; one that cannot be read, or is
    // beyond its limit, vouches for nothing. A large one is read on a thread of its own while the
    // caller goes on (the backup lists its folders meanwhile); a small one when it is asked for.
    static std::future<BackupManifest> read(const OpenFolder& folder, const QString& name);
    static BackupManifest parse(QByteArrayView bytes);
    QByteArray serialize() const;

    struct Entry {
        filesystem::Stamp file;
        filesystem::Stamp copy;
        bool operator==(const Entry&) const = default;
    };
    // The entry recorded for the file `name`, or null. It stays where it is while nothing is
    // recorded into this manifest.
    const Entry* entryOf(const QString& name) const;
    // Whether a file and its copy still stand as `recorded`, by stamps old enough to tell.
    bool vouchesFor(const Entry& recorded, const Entry& now) const;
    // Room for that many files, made once: a manifest of a large folder grown file by file
    // would move every entry many times.
    void reserve(qsizetype files);
    void record(const QString& name, const Entry& now);

    // When the backup began, in nanoseconds of the file system's clock; -1 where unknown, which
    // makes every stamp too new.
    qint64 startedNs() const { return startedNs_; }
    void setStartedNs(qint64 ns) { startedNs_ = ns; }

    // Whether writing this manifest saves a comparison next time over `last`: its entries differ,
    // or stamps too new for `last` are old enough for this one.
    bool worthWritingOver(const BackupManifest& last) const;

    bool operator==(const BackupManifest&) const = default;

private:
    class Reader;

    bool tooNew(const Entry& entry) const;

    QHash<QString, Entry> entries_;
    qint64 startedNs_ = -1;
};

// Reads a manifest a piece at a time, as it comes from its file: only a line cut by a piece's end
// is held whole.
class BackupManifest::Reader {
public:
    explicit Reader(qint64 expectedBytes);
    void take(QByteArrayView piece);
    BackupManifest finish() &&;

private:
    void takeLine(QByteArrayView line);

    BackupManifest manifest_;
    QByteArray cut_;   // the start of a line the last piece ended within
    QByteArray name_;  // one name's bytes, its room reused line after line
    enum class State { Header, Lines, Unread } state_ = State::Header;
};
