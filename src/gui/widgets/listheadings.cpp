/*
 * Lines each heading widget up with a character column of a fixed-pitch list, measured with the
 * list's own font.
 */
#include "gui/widgets/listheadings.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>

void placeHeadingsOverColumns(const QAbstractScrollArea& list,
                              std::initializer_list<std::pair<QWidget*, int>> headings) {
    // Fractional: a whole-pixel advance would drift a pixel every few columns.
    const QFontMetricsF metrics(list.font());
    const int textLeft = list.x() + list.frameWidth() + 3;
    for (const auto& [heading, column] : headings) {
        heading->adjustSize();
        // Column n sits n-1 digit widths right of textLeft, rounded only once: column 10 is 9
        // advances in. Each heading sits 1 pixel above the list's top edge.
        heading->move(textLeft + qRound((column - 1) * metrics.horizontalAdvance(u'0')),
                      list.y() - heading->height() - 1);
    }
}
