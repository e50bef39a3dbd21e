#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;
class SortedListBox;
class WorkstationState;

// The main window's commands over stock lists: "Print Stock List" (the listed lines as a count
// sheet), "Print Complete Stock List" (every line by stock code) and "Search" (every line that
// holds a text); and the first two saved as a spreadsheet instead of printed.
class StockReports final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* printStockListButton;
        QPushButton* printCompleteStockListButton;
        QPushButton* searchButton;
        QLineEdit* stockCodeBox;
        QLineEdit* batchBox;
        QLineEdit* descriptionBox;
        QLineEdit* quantityBox;
        QLineEdit* locationBox;
        SortedListBox* stockLineList;
        QLineEdit* totalDisplay;
        // Brought to the front again once the search's wait box has gone.
        QWidget* window;
    };

    StockReports(const Controls& controls, WorkstationState& state, Services services,
                 QObject* parent);

    void printStockList();
    void printCompleteStockList();
    void search();
    // Saving leaves the screen as it is.
    void saveStockList();
    void saveCompleteStockList();

private:
    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
