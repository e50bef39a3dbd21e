#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// "Mode Status" switches this workstation between full and view-only mode, given the site access
// code; "Lock System" keeps the program locked until the lock password is given.
class WorkstationCommands final : public QObject {
    Q_OBJECT

public:
    WorkstationCommands(MainWindow& window, Services services);

    void switchMode();
    void lockSystem();

private:
    void changePasswordAfterUnlock(const struct SiteSettings& asRead);

    MainWindow& window_;
    Services services_;
};
