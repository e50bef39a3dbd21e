/*
 * Turns a pending stock change (RedoRecord) and a history clear (LogClearRecord) into byte records
 * and back. Each record is a header line, then length-prefixed fields written by appendField in a
 * fixed order, then an END line. takeField reads the fields back in that same order. Parsing
 * accepts only a whole record: a missing, reordered or extra field gives nothing.
 */
#include "stock/redorecord.h"

#include "platform/filenames.h"

namespace {

// Each kind has its own header, so each parse rejects the other kind's bytes at its first check.
const QByteArray kHeader = QByteArrayLiteral("RADU2-REDO 1\n");
const QByteArray kClearHeader = QByteArrayLiteral("RADU2-CLEAR 1\n");
const QByteArray kEnd = QByteArrayLiteral("END\n");

// The byte count goes before the value, so a value may hold newlines or any bytes. For example,
// tag NAME with value AB gives NAME 2, a newline, AB and a newline.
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
    // The value must fit and be followed at once by a newline. Tracing NAME 2, newline, AB,
    // newline from 0: lineEnd is 6 and length is 2. Then 6+1+2+1 = 10 fits the 10 bytes, and byte
    // 9 is the newline, so pos becomes 10 and AB is returned.
    if (!ok || length < 0 || lineEnd + 1 + length + 1 > in.size() ||
        in[lineEnd + 1 + length] != '\n')
        return std::nullopt;
    pos = lineEnd + 1 + length + 1;
    return in.mid(lineEnd + 1, length);
}

}  // namespace

QByteArray RedoRecord::serialize() const {
    QByteArray out = kHeader;
    appendField(out, "NAME", filenames::encode(stockFileName));
    appendField(out, "ACTION",
                removeStockFile ? QByteArrayLiteral("remove") : QByteArrayLiteral("replace"));
    appendField(out, "STOCK", stockContent);
    appendField(out, "LOGAT", QByteArray::number(logOffset));
    appendField(out, "RECORD", logRecord);
    out += kEnd;
    return out;
}

std::optional<RedoRecord> RedoRecord::parse(const QByteArray& bytes) {
    if (!bytes.startsWith(kHeader) || !bytes.endsWith(kEnd))
        return std::nullopt;
    qsizetype pos = kHeader.size();
    const auto name = takeField(bytes, pos, "NAME");
    // Each field is read only if the one before was found, so the first missing field leaves every
    // later one empty.
    const auto action = name ? takeField(bytes, pos, "ACTION") : std::nullopt;
    const auto stock = action ? takeField(bytes, pos, "STOCK") : std::nullopt;
    const auto offset = stock ? takeField(bytes, pos, "LOGAT") : std::nullopt;
    const auto record = offset ? takeField(bytes, pos, "RECORD") : std::nullopt;
    // Nothing may lie between the last field and the closing END line.
    if (!record || pos + kEnd.size() != bytes.size())
        return std::nullopt;
    bool ok = false;
    RedoRecord redo{filenames::decode(*name), *action == "remove", *stock, offset->toLongLong(&ok),
                    *record};
    // These are checked after the record is built. An unreadable or negative offset, a name that
    // decodes to empty, or an action other than remove or replace gives nothing.
    if (!ok || redo.logOffset < 0 || redo.stockFileName.isEmpty() ||
        (*action != "remove" && *action != "replace"))
        return std::nullopt;
    return redo;
}

QByteArray LogClearRecord::serialize() const {
    QByteArray out = kClearHeader;
    appendField(out, "HISTORY", filenames::encode(historyFileName));
    appendField(out, "AT", QByteArray::number(historyOffset));
    appendField(out, "CLEARED", cleared);
    appendField(out, "LOGREST", logRest);
    out += kEnd;
    return out;
}

std::optional<LogClearRecord> LogClearRecord::parse(const QByteArray& bytes) {
    if (!bytes.startsWith(kClearHeader) || !bytes.endsWith(kEnd))
        return std::nullopt;
    qsizetype pos = kClearHeader.size();
    const auto name = takeField(bytes, pos, "HISTORY");
    const auto offset = name ? takeField(bytes, pos, "AT") : std::nullopt;
    const auto cleared = offset ? takeField(bytes, pos, "CLEARED") : std::nullopt;
    const auto rest = cleared ? takeField(bytes, pos, "LOGREST") : std::nullopt;
    if (!rest || pos + kEnd.size() != bytes.size())
        return std::nullopt;
    bool ok = false;
    LogClearRecord redo{filenames::decode(*name), offset->toLongLong(&ok), *cleared, *rest};
    if (!ok || redo.historyOffset < 0)
        return std::nullopt;
    return redo;
}
