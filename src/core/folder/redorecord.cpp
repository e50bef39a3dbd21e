#include "core/folder/redorecord.h"

#include "core/sys/filenames.h"

#include <QCryptographicHash>
#include <QList>

#include <initializer_list>
#include <utility>

namespace {

// A record is written into the emptied record of the change before it, so after a power cut the
// file can hold the first blocks of one record over the rest of the other, whole in form. Records
// therefore end with a checksum of all before it; the forms without one (version 1 of a change,
// version 2 of a clearing) were only ever renamed into place whole, and are still read.
const QByteArray kHeader = QByteArrayLiteral("RADU2-REDO 2\n");
const QByteArray kUnsummedHeader = QByteArrayLiteral("RADU2-REDO 1\n");
const QByteArray kUncheckedClearHeader = QByteArrayLiteral("RADU2-CLEAR 1\n");
const QByteArray kUnsummedClearHeader = QByteArrayLiteral("RADU2-CLEAR 2\n");
const QByteArray kClearHeader = QByteArrayLiteral("RADU2-CLEAR 3\n");
const QByteArray kEnd = QByteArrayLiteral("END\n");
const char* const kSumTag = "SHA256";

QByteArray sumOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void appendField(QByteArray& out, const char* tag, const QByteArray& value) {
    out += tag;
    out += ' ';
    out += QByteArray::number(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

// Reads "TAG <length>\n<bytes>\n" at `pos`, moving `pos` past it.
std::optional<QByteArray> takeField(const QByteArray& in, qsizetype& pos, const char* tag) {
    const QByteArray prefix = QByteArray(tag) + ' ';
    if (!in.sliced(pos).startsWith(prefix))
        return std::nullopt;
    const qsizetype lineEnd = in.indexOf('\n', pos);
    if (lineEnd < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype length =
        in.mid(pos + prefix.size(), lineEnd - pos - prefix.size()).toLongLong(&ok);
    if (!ok || length < 0 || lineEnd + 1 + length + 1 > in.size() ||
        in[lineEnd + 1 + length] != '\n')
        return std::nullopt;
    pos = lineEnd + 1 + length + 1;
    return in.mid(lineEnd + 1, length);
}

// A record: its header line, each field as "TAG <length>\n<bytes>\n", the checksum of all that
// as one more field, then "END\n".
QByteArray framed(const QByteArray& header,
                  std::initializer_list<std::pair<const char*, QByteArray>> fields) {
    QByteArray out = header;
    for (const auto& [tag, value] : fields)
        appendField(out, tag, value);
    appendField(out, kSumTag, sumOf(out));
    out += kEnd;
    return out;
}

// The fields of a record of `header` with exactly these tags in this order, and where `summed` the
// checksum of all before it; nothing for a record that is not whole.
std::optional<QList<QByteArray>> unframed(const QByteArray& in, const QByteArray& header,
                                          std::initializer_list<const char*> tags, bool summed) {
    if (!in.startsWith(header) || !in.endsWith(kEnd))
        return std::nullopt;
    qsizetype pos = header.size();
    QList<QByteArray> values;
    for (const char* tag : tags) {
        std::optional<QByteArray> value = takeField(in, pos, tag);
        if (!value)
            return std::nullopt;
        values.append(std::move(*value));
    }
    if (summed) {
        const qsizetype summedUpTo = pos;
        const std::optional<QByteArray> sum = takeField(in, pos, kSumTag);
        if (!sum || *sum != sumOf(QByteArrayView(in).first(summedUpTo)))
            return std::nullopt;
    }
    if (pos + kEnd.size() != in.size())
        return std::nullopt;
    return values;
}

}  // namespace

QByteArray RedoRecord::serialize() const {
    return framed(kHeader, {{"NAME", filenames::encode(stockFileName)},
                            {"ACTION", removeStockFile ? QByteArrayLiteral("remove")
                                                       : QByteArrayLiteral("replace")},
                            {"STOCK", stockContent},
                            {"LOGAT", QByteArray::number(logOffset)},
                            {"RECORD", logRecord}});
}

std::optional<RedoRecord> RedoRecord::parse(const QByteArray& bytes) {
    const std::initializer_list<const char*> tags = {"NAME", "ACTION", "STOCK", "LOGAT", "RECORD"};
    auto fields = unframed(bytes, kHeader, tags, true);
    if (!fields)
        fields = unframed(bytes, kUnsummedHeader, tags, false);
    if (!fields)
        return std::nullopt;
    const QByteArray& action = fields->at(1);
    bool ok = false;
    RedoRecord redo{filenames::decode(fields->at(0)), action == "remove", fields->at(2),
                    fields->at(3).toLongLong(&ok), fields->at(4)};
    if (!ok || redo.logOffset < 0 || redo.stockFileName.isEmpty() ||
        (action != "remove" && action != "replace"))
        return std::nullopt;
    return redo;
}

QByteArray LogClearRecord::serialize() const {
    return framed(kClearHeader, {{"HISTORY", filenames::encode(historyFileName)},
                                 {"AT", QByteArray::number(historyOffset)},
                                 {"LOGDEVICE", QByteArray::number(logDevice)},
                                 {"LOGINODE", QByteArray::number(logInode)},
                                 {"LOGSIZE", QByteArray::number(logSize)},
                                 {"LOGSHA256", logChecksum.toHex()},
                                 {"CLEARED", cleared},
                                 {"LOGREST", logRest}});
}

std::optional<LogClearRecord> LogClearRecord::parse(const QByteArray& bytes) {
    const std::initializer_list<const char*> tags = {
        "HISTORY", "AT", "LOGDEVICE", "LOGINODE", "LOGSIZE", "LOGSHA256", "CLEARED", "LOGREST"};
    auto fields = unframed(bytes, kClearHeader, tags, true);
    if (!fields)
        fields = unframed(bytes, kUnsummedClearHeader, tags, false);
    if (!fields)
        return std::nullopt;
    bool offsetOk = false, deviceOk = false, inodeOk = false, sizeOk = false;
    LogClearRecord redo{filenames::decode(fields->at(0)),
                        fields->at(1).toLongLong(&offsetOk),
                        fields->at(2).toULongLong(&deviceOk),
                        fields->at(3).toULongLong(&inodeOk),
                        fields->at(4).toLongLong(&sizeOk),
                        QByteArray::fromHex(fields->at(5)),
                        fields->at(6),
                        fields->at(7)};
    if (!offsetOk || !deviceOk || !inodeOk || !sizeOk || redo.historyOffset < 0 ||
        redo.logSize < 0 || redo.logChecksum.size() != 32 ||
        redo.logChecksum.toHex() != fields->at(5))
        return std::nullopt;
    return redo;
}

bool LogClearRecord::isUnchecked(const QByteArray& bytes) {
    return bytes.startsWith(kUncheckedClearHeader);
}
