#pragma once

#include "core/labels/labelprintout.h"
#include "core/ports/services.h"

#include <QWidget>

#include <memory>

class DataFolder;

namespace Ui {
class LocationLabelsWindow;
}

// "ORB V2.0 Location Labels": labels for the racks, for a typed range of locations or for every
// location that holds stock, on this workstation's label paper, which it shows and keeps. It only
// reads the data folder, so every workstation may use it. It stands beside the main window.
class LocationLabelsWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationLabelsWindow)

public:
    LocationLabelsWindow(DataFolder& folder, QWidget& mainWindow, Services services);
    ~LocationLabelsWindow() override;

    void printRange();
    void printInUse();
    void savePaper();
    void closeWindow();

private:
    void showPaper(const LabelPaper& paper);
    // The paper as the boxes show it; the page of a sheet is the one kept, as it is not shown.
    LabelPaper shownPaper() const;
    void showSheetOrRoll();

    std::unique_ptr<Ui::LocationLabelsWindow> ui_;
    DataFolder& folder_;
    QWidget& mainWindow_;
    Services services_;
    LabelPaper kept_;
};
