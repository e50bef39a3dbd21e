#pragma once

#include <QByteArray>

// Whether the bytes of a stock file read as stock lines: no NUL byte, every line beginning with
// a stock code and at most 200 characters long. A file damaged during the day (emptied, written
// over by another tool, garbage) must not take the place of its last good copy unnoticed.
namespace stockdamage {

bool readsAsStockLines(const QByteArray& bytes);

// Whether `current` looks damaged beside the copy it would replace: it does not read as stock
// lines, or it is empty where the copy had lines.
bool looksDamaged(const QByteArray& current, const QByteArray& previousCopy);

}  // namespace stockdamage
