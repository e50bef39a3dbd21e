#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class WorkstationState;

// "Mode Status" switches this workstation between full and view-only mode, given the site access
// code; "Lock System" keeps the program locked until the lock password is given.
class WorkstationCommands final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* modeStatusButton;
        QPushButton* lockButton;
        // Only given the focus back.
        QLineEdit* stockCodeBox;
    };

    WorkstationCommands(const Controls& controls, WorkstationState& state, Services services,
                        QObject* parent);

    void switchMode();
    void lockSystem();

private:
    void changePasswordAfterUnlock(const struct SiteSettings& asRead);

    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
