#include "platform/listorder.h"

#include <algorithm>
#include <utility>
#include <vector>

bool listOrderLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

namespace {

// The case-folded form of a line; plain ASCII, the bulk of every list, is folded without a table.
QString folded(const QString& line) {
    QString key(line.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        *out++ = u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded();
    }
    return key;
}

}  // namespace

// Sorting a whole list compares each line many times: fold the case of each line once, then
// compare the folded texts, which orders exactly as the case-insensitive comparison does.
void sortInListOrder(QStringList& lines) {
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        keys.emplace_back(folded(lines[i]), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const auto& key : keys)
        sorted.append(std::move(lines[key.second]));
    lines = std::move(sorted);
}
