/*
 * Derives the warehouse's codes and lines from numbers alone; only addedLineOf varies by process,
 * through its process id.
 */
#include "warehouse.h"

#include "core/stock/stockline.h"

#include <unistd.h>

namespace warehouse {

QString codeOf(int i) {
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString stockLineOf(const QString& code, int n) {
    return stockline::build(code, QStringLiteral("B%1").arg(n),
                            QStringLiteral("WIDGET %1").arg(code.right(2)), QString::number(1 + n),
                            QStringLiteral("A%1").arg((code.right(4).toInt() * 7 + n) % 5000));
}

QString loggedLineOf(int record, int codes) {
    return stockLineOf(codeOf(record % codes), 0);
}

QString addedLineOf(const QString& code, int round) {
    return stockline::build(code, QStringLiteral("X%1").arg(::getpid() % 100000),
                            QStringLiteral("BENCH"), QStringLiteral("1"),
                            QStringLiteral("Z%1").arg(round));
}

}  // namespace warehouse
