#include "core/backup/generationrecord.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QByteArray kHeader = QByteArrayLiteral("RADU2-GENERATIONS 1");
// Fifteen digits at most: a number of any length would only be read as a larger one.
const QRegularExpression kGenerationName(
    QStringLiteral("^(\\d{1,15}) \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d$"));
constexpr qint64 kLargestNumber = 999'999'999'999'999;

}  // namespace

std::optional<qint64> GenerationRecord::numberOf(const QString& name) {
    const QRegularExpressionMatch match = kGenerationName.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

qint64 GenerationRecord::after(qint64 number) {
    return number < kLargestNumber ? number + 1 : 1;
}

QString GenerationRecord::nameOf(qint64 number, const QString& stamp) {
    return QStringLiteral("%1 %2").arg(number, 6, 10, QChar(u'0')).arg(stamp);
}

QByteArray GenerationRecord::serialize() const {
    QByteArray out = kHeader + '\n';
    for (const QString& name : names)
        out += name.toLatin1() + '\n';
    return out;
}

// A line cut short, a name of another form or one named twice is a record the backup did not
// write: nothing of it is trusted.
std::optional<GenerationRecord> GenerationRecord::parse(QByteArrayView bytes) {
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', start);
        lines.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
    if (lines.first() != kHeader)
        return std::nullopt;
    GenerationRecord record;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = QString::fromLatin1(lines[i]);
        if (!numberOf(name) || seen.contains(name))
            return std::nullopt;
        seen.insert(name);
        record.names.append(name);
    }
    return record;
}
