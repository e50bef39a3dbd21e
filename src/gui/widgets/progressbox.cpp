/*
 * Wraps a QProgressDialog that neither closes nor resets when full, so one box serves many carryOn
 * calls; each call rescales the bar to the total given and reports whether Cancel was pressed.
 */
#include "gui/widgets/progressbox.h"

#include <QApplication>

ProgressBox::ProgressBox(const QString& label)
    : dialog_(label, QStringLiteral("Cancel"), 0, 1, QApplication::activeWindow()) {
    dialog_.setWindowTitle(QStringLiteral("ORB V2.0 Please Wait"));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(500);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
}

bool ProgressBox::carryOn(qsizetype done, qsizetype total) {
    // Totals beyond int are capped at INT_MAX. A total of 0 still gets a maximum of 1, so the
    // range is never empty.
    const int most = int(std::min<qsizetype>(total, INT_MAX));
    if (dialog_.maximum() != most)
        dialog_.setMaximum(std::max(most, 1));
    dialog_.setValue(int(std::min<qsizetype>(done, most)));  // also lets the Cancel through
    return !dialog_.wasCanceled();
}
