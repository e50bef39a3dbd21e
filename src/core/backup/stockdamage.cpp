/*
 * Checks a stock file's bytes line by line for the shape of stock lines, and judges a new file
 * against the copy it would replace.
 */
#include "core/backup/stockdamage.h"

#include "core/stock/stockline.h"

#include <algorithm>

namespace stockdamage {

namespace {

constexpr qsizetype kLongestLine = 200;

}  // namespace

bool readsAsStockLines(const QByteArray& bytes) {
    if (bytes.contains('\0'))
        return false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without its line end runs to the end of the bytes; a final '\n' adds no
        // empty line, but an empty line in between fails on its blank code.
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArrayView code = line.first(std::min(line.size(), stockline::kKeyWidth));
        if (line.size() > kLongestLine || code.trimmed().isEmpty())
            return false;
        start = end + 1;
    }
    return true;
}

bool looksDamaged(const QByteArray& current, const QByteArray& previousCopy) {
    // Empty bytes read as stock lines, so an empty file counts as damaged only where the copy held
    // something.
    if (current.isEmpty())
        return !previousCopy.isEmpty();
    return !readsAsStockLines(current);
}

}  // namespace stockdamage
