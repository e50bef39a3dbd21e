#pragma once

#include "core/ports/services.h"
#include "core/stocktake/count.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class CountModel;
class StockRecord;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class CountTable;
class WorkstationState;

// "ORB V2.0 Stock Take": the lines expected in a set of locations (a range, a prefix, or the lines
// the stock line list shows), a figure typed or scanned for each (Enter moves down; a scanned
// location, batch or stock code moves to its line), pallets found that were not listed, the
// variances at a glance (hidden in a blind count), printed or saved, and one press that applies
// every difference as the amends and additions a user would have made, where the stock files
// still read as listed. The count is kept in the workstation's own folder after every figure. It
// stands beside the main window.
class StockTakeWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StockTakeWindow)

public:
    StockTakeWindow(StockRecord& record, const WorkstationState& state, QWidget& mainWindow,
                    Services services, std::function<QStringList()> shownLines);
    ~StockTakeWindow() override;

    void listLocations();
    void listLinesShown();
    void addFoundLine();
    void printVariances();
    void saveVariances();
    void applyCorrections();
    void discardCount();

private:
    void continueKeptCount();
    bool mayReplaceCount();
    bool discardAsked();
    void showCount(const QString& emptyMessage, stocktake::Count count);
    void keep();
    void showTotals();
    void toFirstUncounted();
    void toRow(int row);
    void entered(int row, const QString& text);
    void rubbedOut(int row);
    void setBlind(bool blind);
    void tell(const QString& status, bool refusal);

    StockRecord& record_;
    const WorkstationState& state_;
    QWidget& mainWindow_;
    Services services_;
    std::function<QStringList()> shownLines_;
    QLineEdit* locationsBox_;
    CountModel* model_;
    CountTable* table_;
    QStringListModel* totals_;
    QListView* totalsList_;
    QLabel* totalsLabel_;
    QCheckBox* blindBox_;
    QLabel* status_;
    bool keepFailed_ = false;
};
