/*
 * Reads and writes at given offsets through the syscalls seam, retrying calls the kernel
 * interrupted. fileEnd uses readAt to find where an appended record goes and whether a line end
 * must come first. putAt uses both to replay a recorded write so that running it twice changes
 * nothing: it compares what already stands past the offset, writes only the missing rest, and
 * flushes.
 */
#include "core/sys/positionedio.h"

#include "core/sys/syscalls.h"

#include <fcntl.h>

#include <cerrno>

namespace filesystem {

FileResult<QByteArray> readAt(const OpenFile& file, const QString& path, qint64 offset,
                              qsizetype size) {
    // Sized up front and left uninitialized; a file that ends early hands back only the first
    // `done` bytes, so nothing unread is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = syscalls::pread(file.fd(), bytes.data() + done, size_t(size - done),
                                          off_t(offset + done));
        // An interrupted read moved nothing, so it is asked again at the same place.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, QStringLiteral("read"), errno);
        // End of file: asking 10 bytes at offset 95 of a 100-byte file reads 5, then 0 here, and
        // returns those 5.
        if (n == 0)
            return bytes.first(done);
        done += n;
    }
    return bytes;
}

FileStatus writeAllAt(int fd, const QString& path, QByteArrayView bytes, qint64 offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = syscalls::pwrite(fd, bytes.constData() + done,
                                           size_t(bytes.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::fromErrno(path, QStringLiteral("write"), errno);
        done += n;
    }
    return std::nullopt;
}

FileResult<FileEnd> fileEnd(const QString& path) {
    const FileResult<OpenFile> file = openPlainFile(path, O_RDONLY);
    // Only a missing file counts as empty, ending at 0; any other failure to open is returned.
    if (!file.ok())
        return file.error().errorNumber == ENOENT ? FileResult<FileEnd>(FileEnd{}) : file.error();
    FileEnd end{file.value().size(), false};
    if (end.size == 0)
        return end;
    // The last byte tells whether the last line was cut: a 20-byte file whose 20th byte is not
    // '\n' needs a line end before the next record.
    const FileResult<QByteArray> last = readAt(file.value(), path, end.size - 1, 1);
    if (!last.ok())
        return last.error();
    end.needsLineEnd = last.value() != "\n";
    return end;
}

FileResult<Misfit> putAt(const QString& path, const QString& shownName, const QByteArray& bytes,
                         qint64 offset) {
    // A file that held bytes must still be there: it is not made again, empty.
    const FileResult<OpenFile> opened =
        openPlainFile(path, offset == 0 ? O_RDWR | O_CREAT : O_RDWR);
    // At an offset above 0 the file is opened without O_CREAT, so ENOENT means the file that held
    // bytes is gone: a misfit, not an error.
    if (!opened.ok()) {
        if (opened.error().errorNumber != ENOENT)
            return opened.error();
        return Misfit(
            QStringLiteral(
                "\"%1\" is missing, though it held %2 bytes when the redo record was written")
                .arg(shownName)
                .arg(offset));
    }
    const OpenFile& file = opened.value();
    if (file.size() < offset)
        return Misfit(QStringLiteral("\"%1\" holds %2 bytes, fewer than the %3 it held when the "
                                     "redo record was written")
                          .arg(shownName)
                          .arg(file.size())
                          .arg(offset));
    const QString notOurs =
        QStringLiteral("\"%1\" holds bytes after its first %2 that the redo record did not write")
            .arg(shownName)
            .arg(offset);
    // How much of the record a torn write may already have put down: offset 100, file size 130 and
    // 50 bytes give 30, which must equal the first 30 bytes; the other 20 then go at 130.
    const qint64 there = file.size() - offset;
    if (there > bytes.size())
        return Misfit(notOurs);
    const FileResult<QByteArray> found = readAt(file, path, offset, qsizetype(there));
    if (!found.ok())
        return found.error();
    if (found.value() != bytes.first(qsizetype(there)))
        return Misfit(notOurs);
    // Only the missing tail is written, so a second run finds `there` equal to the record's size
    // and writes nothing.
    if (there < bytes.size())
        if (FileStatus failed =
                writeAllAt(file.fd(), path, bytes.sliced(qsizetype(there)), offset + there))
            return *failed;
    // Flushed even when nothing was written, so an earlier complete but unflushed write is made
    // durable too.
    if (syscalls::fsync(file.fd()) != 0)
        return FileError::fromErrno(path, QStringLiteral("write"), errno);
    return Misfit();
}

}  // namespace filesystem
