/*
 * Builds the picking list's free text lines, recognises them again by their prefix, and lays out
 * the printed sheet of headings followed by the list's lines.
 */
#include "core/printouts/pickingsheet.h"

namespace pickingsheet {

namespace {
// Twelve characters, "ZZZZ" padded to the width of the "Loc" heading column, so the text starts
// under "Part No.".
const QString kTextLinePrefix = QStringLiteral("ZZZZ        ");
}  // namespace

QString textLine(const QString& text) {
    return kTextLinePrefix + text;
}

bool isTextLine(const QString& line) {
    return line.startsWith(kTextLinePrefix);
}

QString textOf(const QString& line) {
    // Drops the first twelve characters without checking them, so callers test isTextLine first.
    return line.mid(kTextLinePrefix.size());
}

Printout build(const QString& details, const QStringList& lines) {
    Printout sheet =
        Printout::titled(QStringLiteral("Picking List"), 11, 36, QStringLiteral("PICKING LIST"));
    sheet.addEmpty();
    sheet.add(QStringLiteral("   PICKING LIST FOR ") + details, true);
    sheet.add(QString(), true);
    sheet.add(QStringLiteral("   PLEASE TICK QUANTITY WHEN PICKED AND ENSURE ALL CARRIER DETAILS "
                             "ARE COMPLETED"),
              true);
    sheet.addEmpty();
    sheet.add(
        QStringLiteral("Loc         Part No.    Batch       Description                    "
                       "          Qty"));
    sheet.addEmpty();
    sheet.addDoubleSpaced(lines);
    return sheet;
}

}  // namespace pickingsheet
