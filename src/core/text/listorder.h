#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The order of every sorted list of the program: letters compared without regard to case, and
// lines that compare equal kept in the order they came in.
bool listOrderLess(const QString& a, const QString& b);

void sortInListOrder(QStringList& lines);

// The lines in the list order of the rows they show as (`rowOf` makes a line's row), as a sorted
// list box of those rows holds them; lines of equal rows keep their order.
QStringList inListOrderOfRows(const QStringList& lines,
                              const std::function<QString(const QString&)>& rowOf);
