#pragma once

#include "core/sheets/progress.h"

#include <QProgressDialog>
#include <QString>

// A modal progress bar with a Cancel button over the active window, for a long save. It shows
// only when the work takes longer than a moment.
class ProgressBox final : public sheets::Progress {
public:
    explicit ProgressBox(const QString& label);
    bool carryOn(qsizetype rowsDone, qsizetype rowCount) override;

private:
    QProgressDialog dialog_;
};
