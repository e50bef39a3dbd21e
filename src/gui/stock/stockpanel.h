#pragma once

#include "core/platform/services.h"

#include <QObject>
#include <QStringList>

class MainWindow;

// The entry panel of the main window: typing a stock code lists that product's stock lines with
// their total and proposes its description; "Keep Same Batch Number", both "&Next Item" buttons,
// "Clear Description", and loading the code of a picked search result.
class StockPanel final : public QObject {
    Q_OBJECT

public:
    StockPanel(MainWindow& window, Services services);

    void lookup();
    void pickSearchResult();
    void keepBatch(bool ticked);
    void nextItem();
    void clearDescription();

private:
    // Where several files read as the code typed, the user is told which: a change to the code
    // is refused until one is renamed.
    void tellOfTwinFiles(const QStringList& files);

    MainWindow& window_;
    Services services_;
    QStringList twinFilesTold_;
};
