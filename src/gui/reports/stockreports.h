#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// The main window's commands over stock lists: "Print Stock List" (the listed lines as a count
// sheet), "Print Complete Stock List" (every line by stock code) and "Search" (every line that
// holds a text).
class StockReports final : public QObject {
    Q_OBJECT

public:
    StockReports(MainWindow& window, Services services);

    void printStockList();
    void printCompleteStockList();
    void search();

private:
    MainWindow& window_;
    Services services_;
};
