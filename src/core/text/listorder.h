#pragma once

#include <QString>
#include <QStringList>

// The order of every sorted list of the program: letters compared without regard to case, and
// lines that compare equal kept in the order they came in.
bool listOrderLess(const QString& a, const QString& b);

void sortInListOrder(QStringList& lines);
