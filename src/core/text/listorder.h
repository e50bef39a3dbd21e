#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The order of every sorted list of the program: letters compared without regard to case, and
// lines that compare equal kept in the order they came in.
bool listOrderLess(const QString& a, const QString& b);

// Sorted once, in place; a list already in order (a listing's rows, which come sorted) is only
// looked over. Where `alongside` is given, it holds an entry for each line (what the line was
// made from) and is put in the same order.
void sortInListOrder(QStringList& lines, QStringList* alongside = nullptr);

// Two lists each in list order as one: of equal lines, those of `first` come first, so two halves
// of a list sorted apart and merged stand as the whole list sorted.
QStringList mergedInListOrder(QStringList first, QStringList second);

// The lines in the list order of the rows they show as (`rowOf` makes a line's row), as a sorted
// list box of those rows holds them; lines of equal rows keep their order.
QStringList inListOrderOfRows(const QStringList& lines,
                              const std::function<QString(const QString&)>& rowOf);

// The same order over lines kept as the data folder's code-page bytes (see codepage.h): a line
// orders exactly as its decoded text does.
bool codePageListOrderLess(QByteArrayView a, QByteArrayView b);
void sortInListOrder(std::vector<QByteArrayView>& lines,
                     std::vector<QByteArrayView>* alongside = nullptr);
// Visits the lines of two lists each in list order in the order of the one list they make, those
// of `first` first among equal lines: `take(fromFirst, at)` names the list and the line's place.
void mergeInListOrder(const std::vector<QByteArrayView>& first,
                      const std::vector<QByteArrayView>& second,
                      const std::function<void(bool fromFirst, qsizetype at)>& take);
