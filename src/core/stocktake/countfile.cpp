#include "core/stocktake/countfile.h"

#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"
#include "core/sys/positionedio.h"
#include "core/sys/syscalls.h"
#include "core/text/codepage.h"
#include "core/text/controlcharacters.h"

#include <QUrl>

#include <cerrno>

#include <fcntl.h>

namespace stocktake {
namespace {

const QByteArray kHeading = QByteArrayLiteral("RADU2-STOCKTAKE 2");
const QByteArray kFirstHeading = QByteArrayLiteral("RADU2-STOCKTAKE 1");
constexpr qsizetype kDigestSize = 32;

QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

QString decoded(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

FileError notAStockTake(const QString& path, const QString& why) {
    return FileError::other(
        path, QStringLiteral("read"),
        QStringLiteral("It Is Not A Stock Take Of This Program (") + why + u')');
}

// A line the count could write into a stock file: no line end in any line (it would split the
// stock file and the log's record), and a found line, which the count writes whole, only what
// adding stock takes: no control character, no comma, nothing the files' code page lacks.
bool holdsAsAStockLine(const QString& line, bool found) {
    if (line.contains(u'\r') || line.contains(u'\n'))
        return false;
    if (!found)
        return true;  // read from a stock file as it stands, and compared, never written new
    return std::none_of(line.begin(), line.end(), isControlCharacter) && !line.contains(u',') &&
           !codepage::refusalOfUnstorable(line);
}

std::optional<QByteArray> digestOf(const QByteArray& hex) {
    const QByteArray digest = QByteArray::fromHex(hex);
    if (digest.size() != kDigestSize || digest.toHex() != hex)
        return std::nullopt;
    return digest;
}

QByteArray markLine(const char* kind, qsizetype index, const QByteArray& digest) {
    return kind + QByteArray::number(index) + ' ' + digest.toHex() + "\r\n";
}

}  // namespace

QByteArray countBytes(const Count& count) {
    QByteArray bytes = kHeading + "\r\nL " + encoded(count.locations) + "\r\nB " +
                       (count.blind ? "1" : "0") + "\r\n";
    for (const CountLine& line : count.lines) {
        bytes += line.isFound() ? "F " : "E ";
        bytes += line.applied ? "1 " : "0 ";
        bytes += encoded(line.line()) + ' ' + encoded(line.counted) + "\r\n";
    }
    QStringList keys = count.listedAs.keys();
    keys.sort();  // one content for one count, whatever the hash's order
    for (const QString& key : keys)
        bytes += "S " + encoded(key) + ' ' + count.listedAs.value(key).toHex() + "\r\n";
    for (qsizetype i = 0; i < count.lines.size(); ++i)
        if (count.lines[i].pending && !count.lines[i].applied)
            bytes += markLine("P ", i, count.lines[i].pendingAfter);
    return bytes;
}

FileResult<Count> parseCount(const QByteArray& bytes, const QString& path) {
    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line end: nothing, or a mark cut short by a full disk or a power
    // cut. A pending mark cut short was never followed by its commit, and an applied one is
    // settled from the file by the pending mark before it: either is dropped, never the count.
    const QByteArray cut = lines.takeLast();
    if (!cut.isEmpty() && !cut.startsWith('A') && !cut.startsWith('P'))
        return notAStockTake(path, QStringLiteral("it ends inside a line"));
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return notAStockTake(path, QStringLiteral("a line without its CR LF"));
        line.chop(1);
    }
    const bool first = lines.value(0) == kFirstHeading;
    if (lines.size() < 2 || (lines[0] != kHeading && !first) || !lines[1].startsWith("L ") ||
        lines[1].count(' ') != 1)
        return notAStockTake(path, QStringLiteral("no heading"));
    Count count = Count::of(decoded(lines[1].mid(2)));
    bool blindRead = false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        const QByteArray& kind = fields.value(0);
        const auto refused = [&] {
            return notAStockTake(path, QStringLiteral("line %1").arg(i + 1));
        };
        if (kind == "A" || kind == "P") {
            bool number = false;
            const qsizetype index = fields.value(1).toLongLong(&number);
            // A pending line of the first form has no digest, and keeps none when kept again.
            const bool unknown = first || (kind == "P" && fields.value(2).isEmpty());
            const std::optional<QByteArray> after =
                unknown ? std::optional(QByteArray()) : digestOf(fields.value(2));
            if (fields.size() != (first ? 2 : 3) || !number || index < 0 ||
                index >= count.lines.size() || !after)
                return refused();
            CountLine& line = count.lines[index];
            if (kind == "P") {
                line.pending = true;
                line.pendingAfter = *after;
            } else {
                line.applied = true;
                if (!first)  // the file as this count's correction left it
                    count.listedAs.insert(codeKey(line.line()), *after);
            }
            continue;
        }
        if (kind == "S" && !first) {
            const std::optional<QByteArray> digest = digestOf(fields.value(2));
            if (fields.size() != 3 || fields[1].isEmpty() || !digest)
                return refused();
            count.listedAs.insert(decoded(fields[1]), *digest);
            continue;
        }
        if (kind == "B" && !first) {
            if (fields.size() != 2 || (fields[1] != "0" && fields[1] != "1") || blindRead)
                return refused();
            count.blind = fields[1] == "1";
            blindRead = true;
            continue;
        }
        const bool found = kind == "F";
        if (fields.size() != 4 || (!found && kind != "E") || (fields[1] != "0" && fields[1] != "1"))
            return refused();
        const QString stockLine = decoded(fields[2]);
        const QString counted = decoded(fields[3]);
        if (stockLine.isEmpty() || (!counted.isEmpty() && refusalOfCountedFigure(counted)) ||
            !holdsAsAStockLine(stockLine, found))
            return refused();
        CountLine line =
            found ? CountLine::foundPallet(stockLine, counted) : CountLine::listed(stockLine);
        line.counted = counted;
        line.applied = fields[1] == "1";
        count.lines.append(line);
    }
    return count;
}

FileResult<std::optional<Count>> readKeptCount(const InstallFolder& install) {
    const QString path = install.stockTake();
    const FileResult<QByteArray> bytes = filesystem::readIfExists(path, filelimits::kStockTakeFile);
    if (!bytes.ok())
        return bytes.error();
    if (bytes.value().isEmpty())
        return std::optional<Count>();
    FileResult<Count> count = parseCount(bytes.value(), path);
    if (!count.ok())
        return count.error();
    return std::optional<Count>(std::move(count).value());
}

FileStatus keepCount(const InstallFolder& install, const Count& count) {
    if (FileStatus made = install.makePrivate())
        return made;
    return filesystem::replaceFile(install.stockTake(), countBytes(count),
                                   filesystem::Access::Private);
}

FileStatus markKeptLine(const InstallFolder& install, qsizetype index, Mark mark,
                        const QByteArray& after) {
    const QString path = install.stockTake();
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok())
        return file.error();
    if (FileStatus written = filesystem::writeAllAt(
            file.value().fd(), path, markLine(mark == Mark::Applied ? "A " : "P ", index, after),
            file.value().size()))
        return written;
    if (syscalls::fsync(file.value().fd()) != 0)
        return FileError::fromErrno(path, QStringLiteral("write"), errno);
    return std::nullopt;
}

FileStatus discardKeptCount(const InstallFolder& install) {
    return filesystem::removeFile(install.stockTake());
}

}  // namespace stocktake
