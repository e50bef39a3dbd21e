#include "core/text/codepagelines.h"

#include "core/text/codepage.h"
#include "core/text/listorder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CodePageLines CodePageLines::of(const QStringList& texts) {
    CodePageLines lines;
    for (const QString& text : texts)
        lines.append(codepage::encode(text));
    return lines;
}

void CodePageLines::append(QByteArrayView line) {
    if (line.isEmpty()) {
        lines_.emplace_back();
        return;
    }
    if (line.size() > room_) {
        const qsizetype size = std::max(kChunk, line.size());
        chunks_.push_back(std::make_unique<char[]>(std::size_t(size)));
        next_ = chunks_.back().get();
        room_ = size;
    }
    std::memcpy(next_, line.data(), std::size_t(line.size()));
    lines_.emplace_back(next_, line.size());
    next_ += line.size();
    room_ -= line.size();
}

void CodePageLines::sortInListOrder() {
    ::sortInListOrder(lines_);
}

CodePageLines CodePageLines::merged(CodePageLines first, CodePageLines second) {
    CodePageLines both;
    both.lines_ = mergedInListOrder(first.lines_, second.lines_);
    both.chunks_ = std::move(first.chunks_);
    std::move(second.chunks_.begin(), second.chunks_.end(), std::back_inserter(both.chunks_));
    return both;
}

QString CodePageLines::text(qsizetype i) const {
    return codepage::decode(bytes(i));
}

QStringList CodePageLines::texts() const {
    QStringList all;
    all.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        all.append(text(i));
    return all;
}
