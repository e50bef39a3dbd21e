#pragma once

#include "core/printouts/printout.h"

#include <QString>
#include <QStringList>

// The picking list's text lines and its printed sheet.
namespace pickingsheet {

// A free text line: "ZZZZ" fills the location column, so text lines gather below the issues.
QString textLine(const QString& text);
// Whether a line of the list is a free text line, and its text.
bool isTextLine(const QString& line);
QString textOf(const QString& line);

// The sheet the pickers tick: headings, then every line of the list in its order, double-spaced.
Printout build(const QString& details, const QStringList& lines);

}  // namespace pickingsheet
