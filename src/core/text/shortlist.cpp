/*
 * Joins the first `shown` items with CR LF; with 23 items and 20 shown, the text ends "... And 3
 * More".
 */
#include "core/text/shortlist.h"

namespace shortlist {

QString firstOf(const QStringList& items, qsizetype shown) {
    QString text = items.mid(0, shown).join(QStringLiteral("\r\n"));
    if (items.size() > shown)
        text += QStringLiteral("\r\n... And %1 More").arg(items.size() - shown);
    return text;
}

}  // namespace shortlist
