#pragma once

#include <QWidget>

#include <initializer_list>
#include <utility>

class QAbstractScrollArea;

// Puts each heading just above the list, over the character column (counted from 1) of the
// list's fixed-pitch text where its field begins.
void placeHeadingsOverColumns(const QAbstractScrollArea& list,
                              std::initializer_list<std::pair<QWidget*, int>> headings);
