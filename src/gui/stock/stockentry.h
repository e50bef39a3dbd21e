#pragma once

class QCheckBox;
class QLineEdit;
class SortedListBox;

// The main window's stock entry panel: the boxes a stock line is typed into, the list of the
// stock lines of the code typed and their total. The commands that list and change stock lines
// share it. Each field is named as the widget it points to.
struct StockEntry {
    QLineEdit* stockCodeBox;
    QLineEdit* batchBox;
    QCheckBox* keepBatchCheck;
    QLineEdit* descriptionBox;
    QLineEdit* quantityBox;
    QLineEdit* locationBox;
    SortedListBox* stockLineList;
    QLineEdit* totalDisplay;
};
