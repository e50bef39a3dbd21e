#include "core/pgstore/pgallstock.h"

#include "core/pgstore/pgconnection.h"
#include "core/pgstore/pgtext.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace pgallstock {
namespace {

// The binary form: no escapes to undo, and each line's length before it. Each code's lines are
// numbered from 1, so a line numbered 1 begins the next code.
constexpr char kCopyAllLines[] =
    "COPY (SELECT position, line FROM radu2.lines ORDER BY name, position) "
    "TO STDOUT (FORMAT binary)";

// More than the lines' bytes (the table holds each line with its fields and more), and read
// without looking at any row: room reserved at once, which the lines then fill without moving.
constexpr PgStatement kRoomForAllLines{"radu2_room_for_all_lines",
                                       "SELECT pg_relation_size('radu2.lines')"};

class LinesInMemory : public StockRecord::AllStock {
public:
    LinesInMemory(QByteArray bytes, std::vector<qsizetype> starts)
        : bytes_(std::move(bytes)), starts_(std::move(starts)) {}

    qsizetype size() const override { return qsizetype(starts_.size()) - 1; }

    FileResult<qsizetype> readInto(qsizetype index, QByteArray& buffer) const override {
        const qsizetype begin = starts_[std::size_t(index)];
        const qsizetype count = starts_[std::size_t(index) + 1] - begin;
        if (buffer.size() < count)
            buffer.resize(count);
        std::memcpy(buffer.data(), bytes_.constData() + begin, std::size_t(count));
        return count;
    }

private:
    QByteArray bytes_;
    std::vector<qsizetype> starts_;  // where each code begins in bytes_, and where the last ends
};

// Reads the rows of the COPY as they come, each whole in one piece (libpq hands over whole rows),
// the first after the header of the binary form.
class CopyReader {
public:
    explicit CopyReader(qint64 room) { bytes_.reserve(qsizetype(room)); }

    void read(QByteArrayView piece) {
        const char* at = piece.constData();
        const char* const end = at + piece.size();
        const auto take = [&](qsizetype size) {
            if (!wellFormed_ || end - at < size) {
                wellFormed_ = false;
                return false;
            }
            return true;
        };
        if (!headerRead_) {
            // "PGCOPY\n\377\r\n\0", the flags, and the length of an extension to pass over.
            if (!take(19))
                return;
            const qint64 extension = qFromBigEndian<qint32>(at + 15);
            at += 19;
            if (extension < 0 || !take(extension))
                return;
            at += extension;
            headerRead_ = true;
        }
        while (at < end && wellFormed_) {
            if (!take(2))
                return;
            const qint16 fields = qFromBigEndian<qint16>(at);
            at += 2;
            if (fields == -1)
                return;  // the end of the copy
            if (fields != 2 || !take(8) || qFromBigEndian<qint32>(at) != 4) {
                wellFormed_ = false;
                return;
            }
            const qint32 position = qFromBigEndian<qint32>(at + 4);
            at += 8;
            if (!take(4))
                return;
            const qint32 length = qFromBigEndian<qint32>(at);
            at += 4;
            if (length < 0 || !take(length))
                return;
            if (position == 1 && !bytes_.isEmpty())
                starts_.push_back(bytes_.size());
            pgtext::appendInCodePage(bytes_, QByteArrayView(at, length));
            bytes_ += "\r\n";
            at += length;
        }
    }

    bool wellFormed() const { return wellFormed_; }

    std::unique_ptr<StockRecord::AllStock> lines() {
        if (!bytes_.isEmpty())
            starts_.push_back(bytes_.size());
        return std::make_unique<LinesInMemory>(std::move(bytes_), std::move(starts_));
    }

private:
    bool headerRead_ = false;
    bool wellFormed_ = true;
    QByteArray bytes_;
    std::vector<qsizetype> starts_{0};
};

}  // namespace

FileResult<std::unique_ptr<StockRecord::AllStock>> read(PgConnection& connection) {
    const QString action = QStringLiteral("read");
    const FileResult<std::vector<PgResult>> room = connection.run({{&kRoomForAllLines}}, action);
    if (!room.ok())
        return room.error();
    CopyReader reader(room.value()[0].text(0, 0).toLongLong());
    if (FileStatus failed = connection.copyOut(
            kCopyAllLines, [&](QByteArrayView piece) { reader.read(piece); }, action))
        return *failed;
    if (!reader.wellFormed())
        return FileError::other(connection.where(), action,
                                QStringLiteral("the server's copy of all stock lines is not in "
                                               "the form asked for"));
    return reader.lines();
}

}  // namespace pgallstock
