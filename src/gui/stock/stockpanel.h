#pragma once

#include "core/ports/services.h"
#include "gui/stock/stockentry.h"

#include <QObject>
#include <QStringList>

class QPushButton;
class QWidget;
class WorkstationState;

// The entry panel of the main window: typing a stock code lists that product's stock lines with
// their total and proposes its description; "Keep Same Batch Number", both "&Next Item" buttons,
// "Clear Description", and loading the code of a picked search result.
class StockPanel final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        StockEntry entry;
        QPushButton* nextItemButtonUpper;
        QPushButton* nextItemButtonLower;
        QPushButton* clearDescriptionButton;
        // The window in which Alt+N means "Next Item".
        QWidget* window;
    };

    StockPanel(const Controls& controls, WorkstationState& state, Services services,
               QObject* parent);

    void lookup();
    void pickSearchResult();
    void keepBatch(bool ticked);
    void nextItem();
    void clearDescription();
    // Empties the stock code box, which empties the panel through the lookup, and puts the focus
    // there: where another command's failure leaves the user to start again.
    void startOver();

private:
    // Where several files read as the code typed, the user is told which: a change to the code
    // is refused until one is renamed.
    void tellOfTwinFiles(const QStringList& files);

    Controls controls_;
    WorkstationState& state_;
    Services services_;
    QStringList twinFilesTold_;
};
