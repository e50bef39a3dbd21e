#pragma once

#include "core/labels/labelprintout.h"
#include "core/ports/services.h"

#include <QWidget>

#include <memory>
#include <optional>

class StockRecord;
struct LabelSettings;

namespace Ui {
class LocationLabelsWindow;
}

// "ORB V2.0 Location Labels": labels for the racks, for a typed range of locations or for every
// location that holds stock, on this workstation's label paper and printer, from the place of its
// next label, all of which it shows and keeps. It only reads the stock record, so every
// workstation may use it. It stands beside the main window.
class LocationLabelsWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationLabelsWindow)

public:
    LocationLabelsWindow(StockRecord& record, QWidget& mainWindow, Services services);
    ~LocationLabelsWindow() override;

    void printRange();
    void printInUse();
    void savePaper();
    void closeWindow();

protected:
    // Coming back to the window shows where the next label goes now: pallet labels printed
    // meanwhile have used the sheet on.
    void changeEvent(QEvent* event) override;

private:
    void print(const QStringList& locations);
    void showSettings(const LabelSettings& settings);
    void showPaper(const LabelPaper& paper);
    void showPrinter(const QString& printer);
    // The settings as the boxes show them; the page of a sheet is the one kept, as it is not
    // shown. Whether pallet labels print on adding is not this window's, and stays unset.
    LabelSettings shownSettings() const;
    // The other kind of paper chosen: its own sizes, from the next label kept for them, or the
    // first of a fresh sheet.
    void showKindChosen();
    void showSheetOrRoll();
    void showStartAt(int place);
    // The next label kept in the settings, where they hold `paper`.
    std::optional<int> keptNextLabel(const LabelPaper& paper) const;
    // The user's choice of where the next label goes, kept at once where the paper shown is the
    // one kept: it is the sheet in the printer, which pallet labels use too.
    void keepStartAt(int place);

    std::unique_ptr<Ui::LocationLabelsWindow> ui_;
    StockRecord& record_;
    QWidget& mainWindow_;
    Services services_;
    LabelPaper kept_;
};
