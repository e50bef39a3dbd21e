#include "platform/listorder.h"

#include <algorithm>

bool listOrderLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void sortInListOrder(QStringList& lines) {
    std::stable_sort(lines.begin(), lines.end(), listOrderLess);
}
