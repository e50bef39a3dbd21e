#include "core/folder/redorecord.h"

#include "core/sys/filenames.h"

#include <QList>

#include <initializer_list>
#include <utility>

namespace {

const QByteArray kHeader = QByteArrayLiteral("RADU2-REDO 1\n");
const QByteArray kUncheckedClearHeader = QByteArrayLiteral("RADU2-CLEAR 1\n");
const QByteArray kClearHeader = QByteArrayLiteral("RADU2-CLEAR 2\n");
const QByteArray kEnd = QByteArrayLiteral("END\n");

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

// A record: its header line, each field as "TAG <length>\n<bytes>\n", then "END\n".
QByteArray framed(const QByteArray& header,
                  std::initializer_list<std::pair<const char*, QByteArray>> fields) {
    QByteArray out = header;
    for (const auto& [tag, value] : fields)
        appendField(out, tag, value);
    out += kEnd;
    return out;
}

// The fields of a record of `header` with exactly these tags in this order; nothing for a record
// that is not whole.
std::optional<QList<QByteArray>> unframed(const QByteArray& in, const QByteArray& header,
                                          std::initializer_list<const char*> tags) {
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
    const auto fields = unframed(bytes, kHeader, {"NAME", "ACTION", "STOCK", "LOGAT", "RECORD"});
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
    const auto fields = unframed(
        bytes, kClearHeader,
        {"HISTORY", "AT", "LOGDEVICE", "LOGINODE", "LOGSIZE", "LOGSHA256", "CLEARED", "LOGREST"});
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
