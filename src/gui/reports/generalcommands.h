#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// "Show Total Stock Lines", "Quick Help", "Web Site" and "Support": for every workstation.
class GeneralCommands final : public QObject {
    Q_OBJECT

public:
    GeneralCommands(MainWindow& window, Services services);

    void showTotalStockLines();
    void quickHelp();
    void openWebSite();
    void mailSupport();

private:
    MainWindow& window_;
    Services services_;
};
