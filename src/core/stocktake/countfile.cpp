#include "core/stocktake/countfile.h"

#include "core/sys/filelimits.h"
#include "core/sys/filesystem.h"
#include "core/sys/positionedio.h"
#include "core/sys/syscalls.h"

#include <QUrl>

#include <cerrno>

#include <fcntl.h>

namespace stocktake {
namespace {

const QByteArray kHeading = QByteArrayLiteral("RADU2-STOCKTAKE 1");

QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

QString decoded(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

FileError notAStockTake(const QString& path, const QString& why) {
    return FileError::other(path, QStringLiteral("read"),
                            QStringLiteral("It Is Not A Stock Take Of This Program (") + why +
                                u')');
}

}  // namespace

QByteArray countBytes(const Count& count) {
    QByteArray bytes = kHeading + "\r\nL " + encoded(count.locations) + "\r\n";
    for (const CountLine& line : count.lines) {
        bytes += line.isFound() ? "F " : "E ";
        bytes += line.applied ? "1 " : "0 ";
        bytes += encoded(line.line()) + ' ' + encoded(line.counted) + "\r\n";
    }
    for (qsizetype i = 0; i < count.lines.size(); ++i)
        if (count.lines[i].pending && !count.lines[i].applied)
            bytes += "P " + QByteArray::number(i) + "\r\n";
    return bytes;
}

FileResult<Count> parseCount(const QByteArray& bytes, const QString& path) {
    if (!bytes.endsWith("\r\n"))
        return notAStockTake(path, QStringLiteral("it ends inside a line"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // what follows the last line end: nothing
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return notAStockTake(path, QStringLiteral("a line without its CR LF"));
        line.chop(1);
    }
    if (lines.size() < 2 || lines[0] != kHeading || !lines[1].startsWith("L ") ||
        lines[1].count(' ') != 1)
        return notAStockTake(path, QStringLiteral("no heading"));
    Count count{decoded(lines[1].mid(2)), {}};
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.value(0) == "A" || fields.value(0) == "P") {
            bool number = false;
            const qsizetype index = fields.value(1).toLongLong(&number);
            if (fields.size() != 2 || !number || index < 0 || index >= count.lines.size())
                return notAStockTake(path, QStringLiteral("line %1").arg(i + 1));
            (fields[0] == "A" ? count.lines[index].applied : count.lines[index].pending) = true;
            continue;
        }
        const bool found = fields.value(0) == "F";
        if (fields.size() != 4 || (!found && fields[0] != "E") ||
            (fields[1] != "0" && fields[1] != "1"))
            return notAStockTake(path, QStringLiteral("line %1").arg(i + 1));
        const QString stockLine = decoded(fields[2]);
        const QString counted = decoded(fields[3]);
        if (stockLine.isEmpty() || (!counted.isEmpty() && refusalOfFigure(counted)))
            return notAStockTake(path, QStringLiteral("line %1").arg(i + 1));
        count.lines.append({found ? QString() : stockLine, found ? stockLine : QString(), counted,
                            fields[1] == "1"});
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

FileStatus markKeptLine(const InstallFolder& install, qsizetype index, Mark mark) {
    const QString path = install.stockTake();
    const FileResult<filesystem::OpenFile> file = filesystem::openPlainFile(path, O_WRONLY);
    if (!file.ok())
        return file.error();
    if (FileStatus written = filesystem::writeAllAt(
            file.value().fd(), path,
            (mark == Mark::Applied ? "A " : "P ") + QByteArray::number(index) + "\r\n",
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
