/*
 * Writes and reads the log's four-line records: record builds one whose time line may name the
 * workstation, Record splits that line back apart, groupRecords cuts read fields into fours, and
 * the last two functions find and place whole records in appended bytes.
 */
#include "core/record/logrecords.h"

#include "core/text/textformat.h"

#include <QByteArrayView>

namespace transactionlog {

QByteArray record(const QString& kind, const QString& detail, const QString& timeOfDay,
                  const QString& workstation) {
    // An empty workstation adds nothing, so the time line reads exactly as an unnamed record's.
    const QString named = workstation.isEmpty() ? QString() : kWorkstationPrefix + workstation;
    return crlfLines({kind, detail, kTimePrefix + timeOfDay + named, kSeparator});
}

namespace {

// The time line without "At ", and where the name begins in it (-1: none).
std::pair<QStringView, qsizetype> stampOf(const QString& timeLine) {
    // A line without "At " comes back trimmed with no name, so timeOfDay returns the whole line.
    if (!timeLine.startsWith(kTimePrefix))
        return {QStringView(timeLine).trimmed(), -1};
    const QStringView stamp = QStringView(timeLine).mid(kTimePrefix.size());
    return {stamp, stamp.indexOf(kWorkstationPrefix)};
}

}  // namespace

QString Record::timeOfDay() const {
    const auto [stamp, name] = stampOf(time);
    return (name < 0 ? stamp : stamp.left(name)).trimmed().toString();
}

QString Record::workstation() const {
    const auto [stamp, name] = stampOf(time);
    return name < 0 ? QString() : stamp.mid(name + kWorkstationPrefix.size()).trimmed().toString();
}

Grouped groupRecords(const QStringList& fields) {
    Grouped grouped;
    qsizetype i = 0;
    // Only whole fours are taken: nine fields keep two records, leave i at 8, and report the cut.
    for (; i + 4 <= fields.size(); i += 4)
        grouped.records.append({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
    grouped.cutInsideRecord = i != fields.size();
    return grouped;
}

qsizetype endOfLastWholeRecord(const QByteArray& log) {
    static const QByteArray separator = kSeparator.toLatin1();
    qsizetype end = log.size();
    while (end > 0) {
        // Steps back one line at a time from the end; for a log ending "-----------\r\nAddi", the
        // first line found is the separator, so the result is where "Addi" begins.
        const qsizetype lineEnd = log.lastIndexOf('\n', end - 1);
        if (lineEnd < 0)
            return 0;
        const qsizetype lineStart = log.lastIndexOf('\n', lineEnd - 1) + 1;
        QByteArrayView line(log.constData() + lineStart, lineEnd - lineStart);
        // Dropping the CR lets both CR LF and bare LF lines match the separator.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == separator)
            return lineEnd + 1;
        end = lineStart;
    }
    return 0;
}

QByteArray onLineOfTheirOwn(const QByteArray& records, bool lastLineCut) {
    if (!lastLineCut || records.isEmpty())
        return records;
    return QByteArrayLiteral("\r\n") + records;
}

}  // namespace transactionlog
