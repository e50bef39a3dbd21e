#include "gui/qt/qtprinter.h"

#include "core/labels/labelprintout.h"

// Placeholder until the drawing of labels lands.
PrintResult QtPrinter::printLabels(const LabelPrintout&) {
    return {PrintResult::Outcome::Failed, QStringLiteral("labels are not drawn yet")};
}
