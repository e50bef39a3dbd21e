#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The record of the generations of older copies the backup made, oldest first: the hidden file
// ".generations" of the backup folder, replaced whole whenever a generation is made or removed.
// Only a folder of "Previous" that it names is a generation: a folder planted there, or copied in
// by hand, is named like one but is never counted among the kept nor removed, and while there is
// a record its number sets no number of the backup's own.
//
// The backup folder is shared ground, so the record is read as untrusted: a header line, then
// one generation's folder name a line, each line ended; anything else is a damaged record.
struct GenerationRecord {
    QStringList names;  // oldest first

    static std::optional<GenerationRecord> parse(QByteArrayView bytes);
    QByteArray serialize() const;

    // The number of the generation folder `name` ("<number> <yyyy-MM-dd hh.mm>"), or nothing
    // for a name of any other form.
    static std::optional<qint64> numberOf(const QString& name);
    // The number a generation takes after one numbered `number`. Numbers never grow past what
    // numberOf reads: after the largest comes 1 again. Generations are ordered by the record,
    // so that changes no order.
    static qint64 after(qint64 number);
    // The folder name of the generation numbered `number`, made at `stamp`.
    static QString nameOf(qint64 number, const QString& stamp);
};
