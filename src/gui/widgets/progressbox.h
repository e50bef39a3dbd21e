#pragma once

#include "core/ports/progress.h"

#include <QProgressDialog>
#include <QString>

// A modal progress bar with a Cancel button over the active window, for long work. It shows
// only when the work takes longer than a moment.
class ProgressBox final : public Progress {
public:
    explicit ProgressBox(const QString& label);
    bool carryOn(qsizetype done, qsizetype total) override;

private:
    QProgressDialog dialog_;
};
