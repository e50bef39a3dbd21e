#pragma once

#include <QString>
#include <QStringList>

// A list of names or lines short enough for a message box to fit a screen.
namespace shortlist {

// The first `shown` of `items`, one a line (CR LF between them), then "... And N More" where
// there are more.
QString firstOf(const QStringList& items, qsizetype shown = 20);

}  // namespace shortlist
