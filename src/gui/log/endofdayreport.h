#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// "Print End Of Day Report": prints the whole day's log, then offers to empty it for the next day.
class EndOfDayReport final : public QObject {
    Q_OBJECT

public:
    EndOfDayReport(MainWindow& window, Services services);

    void run();

private:
    void fail(const struct FileError& error);

    MainWindow& window_;
    Services services_;
};
