#include "core/text/listorder.h"

#include <algorithm>
#include <utility>
#include <vector>

bool listOrderLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

namespace {

char16_t foldedChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// Orders as the case-insensitive comparison does, folding as it goes: lines mostly differ within
// their first characters, and no folded copy of every line is made.
bool foldedLess(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < common; ++i) {
        if (x[i] == y[i])
            continue;
        const char16_t fx = foldedChar(x[i]);
        const char16_t fy = foldedChar(y[i]);
        if (fx != fy)
            return fx < fy;
    }
    return a.size() < b.size();
}

}  // namespace

// A whole list is sorted once, in place, its lines moved rather than copied.
void sortInListOrder(QStringList& lines) {
    std::stable_sort(lines.begin(), lines.end(), foldedLess);
}

QStringList inListOrderOfRows(const QStringList& lines,
                              const std::function<QString(const QString&)>& rowOf) {
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        keyed.emplace_back(rowOf(lines[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return foldedLess(a.first, b.first); });
    QStringList ordered;
    ordered.reserve(lines.size());
    for (const auto& [row, index] : keyed)
        ordered.append(lines[index]);
    return ordered;
}
