#pragma once

#include "core/log/history.h"
#include "core/ports/services.h"

#include <QWidget>

class StockRecord;
class QDateEdit;
class QLineEdit;
class QListView;
class QStringListModel;

// "ORB V2.0 Transaction History": every cleared day and today's log searched together over a
// range of days, or one batch traced across all of them; what was found, its totals per stock
// code and batch, and a printout of both. It only reads.
class HistoryViewer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryViewer)

public:
    HistoryViewer(StockRecord& record, Services services);

    void searchHistory();
    void traceBatch();
    void print();
    void save();

private:
    void run(const history::Query& query);

    StockRecord& record_;
    Services services_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* searchBox_;
    QListView* resultList_;
    QListView* totalsList_;
    QStringListModel* results_;
    QStringListModel* totals_;
    history::Query shownQuery_;
    QList<history::Entry> shown_;
};
