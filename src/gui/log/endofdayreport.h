#pragma once

#include "core/ports/services.h"

#include <QObject>

class QPushButton;
class WorkstationState;

// "Print End Of Day Report": prints the whole day's log, then offers to empty it for the next day.
class EndOfDayReport final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* printEndOfDayReportButton;
    };

    EndOfDayReport(const Controls& controls, WorkstationState& state, Services services,
                   QObject* parent);

    void run();

Q_SIGNALS:
    // The log could not be read or emptied, and the user has been told why.
    void reportFailed();

private:
    void fail(const struct FileError& error);

    WorkstationState& state_;
    Services services_;
};
