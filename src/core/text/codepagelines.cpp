/*
 * Keeps every line's bytes in chunks the list owns, with views into them in lines_ and, when
 * given, in a parallel alongside_. append copies through copied. sortInListOrder reorders both
 * view vectors by the same places. merged interleaves two lists' views and takes over both lists'
 * chunks, so the views stay valid. Text is decoded only when text, texts or alongsideTexts asks.
 */
#include "core/text/codepagelines.h"

#include "core/text/codepage.h"
#include "core/text/listorder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

CodePageLines CodePageLines::of(const QStringList& texts) {
    CodePageLines lines;
    // A character outside the code page is stored as the encoder's default '?'.
    for (const QString& text : texts)
        lines.append(codepage::encode(text));
    return lines;
}

QByteArrayView CodePageLines::copied(QByteArrayView bytes) {
    // An empty line takes no room, so no chunk is ever made for it.
    if (bytes.isEmpty())
        return {};
    // What is left of the current chunk is abandoned. chunkSize_ starts at 2048, so the first
    // chunk holds 4096 bytes, then 8192, up to 1 MiB. A longer line gets a chunk of exactly its
    // size.
    if (bytes.size() > room_) {
        // Chunks grow from small to kChunk, so a short list costs little.
        chunkSize_ = std::min(kChunk, 2 * chunkSize_);
        const qsizetype size = std::max(chunkSize_, bytes.size());
        // Left uninitialised because memcpy fills every byte handed out.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(size)));
        next_ = chunks_.back().get();
        room_ = size;
    }
    std::memcpy(next_, bytes.data(), std::size_t(bytes.size()));
    const QByteArrayView copy(next_, bytes.size());
    next_ += bytes.size();
    room_ -= bytes.size();
    return copy;
}

void CodePageLines::append(QByteArrayView line) {
    lines_.push_back(copied(line));
}

void CodePageLines::append(QByteArrayView line, QByteArrayView alongside) {
    // A line and its alongside share one index, which is how sorting and merging keep them paired.
    lines_.push_back(copied(line));
    alongside_.push_back(copied(alongside));
}

// An empty alongside_ passes null, so only the lines are reordered.
void CodePageLines::sortInListOrder() {
    ::sortInListOrder(lines_, alongside_.empty() ? nullptr : &alongside_);
}

// Taken by value so both lists' chunks can move into the result, keeping the bytes at the
// addresses the copied views point to.
CodePageLines CodePageLines::merged(CodePageLines first, CodePageLines second) {
    CodePageLines both;
    // When either list has alongside, from.alongside_[at] is read for each line of either list, so
    // both must carry it then.
    const bool withAlongside = !first.alongside_.empty() || !second.alongside_.empty();
    both.lines_.reserve(first.lines_.size() + second.lines_.size());
    if (withAlongside)
        both.alongside_.reserve(both.lines_.capacity());
    mergeInListOrder(first.lines_, second.lines_, [&](bool fromFirst, qsizetype at) {
        const CodePageLines& from = fromFirst ? first : second;
        both.lines_.push_back(from.lines_[std::size_t(at)]);
        if (withAlongside)
            both.alongside_.push_back(from.alongside_[std::size_t(at)]);
    });
    // The result's next_ and room_ stay empty, so its next non-empty append starts a fresh chunk
    // rather than writing into a moved one.
    both.chunks_ = std::move(first.chunks_);
    std::move(second.chunks_.begin(), second.chunks_.end(), std::back_inserter(both.chunks_));
    return both;
}

// Decoded anew on each call; nothing is cached.
QString CodePageLines::text(qsizetype i) const {
    return codepage::decode(bytes(i));
}

namespace {

QStringList decoded(const std::vector<QByteArrayView>& lines) {
    QStringList all;
    all.reserve(qsizetype(lines.size()));
    for (const QByteArrayView line : lines)
        all.append(codepage::decode(line));
    return all;
}

}  // namespace

QStringList CodePageLines::texts() const {
    return decoded(lines_);
}

QStringList CodePageLines::alongsideTexts() const {
    return decoded(alongside_);
}
