#pragma once

#include "core/ports/services.h"
#include "core/reports/stocksheetrows.h"
#include "core/text/codepagelines.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class StockRecord;
class QCheckBox;

namespace Ui {
class StockSheetOptionsDialog;
}

// "ORB V2.0 Stock Sheet Options": stock sheets for stock taking, by location or by stock code,
// printed with room for the counted quantities. It stands beside the main window, which comes to
// the front again when it closes.
class StockSheetOptionsDialog final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StockSheetOptionsDialog)

public:
    StockSheetOptionsDialog(StockRecord& record, QWidget& mainWindow, Services services);
    ~StockSheetOptionsDialog() override;

    stocksheetrows::Match matchMode() const { return matchMode_; }

    void searchBy(stocksheetrows::Kind kind);
    void printSearchResults();
    void printAllLocations();
    // The rows shown, as a spreadsheet.
    void saveResults();
    void closeDialog();

private:
    void optionClicked(QCheckBox* clicked, stocksheetrows::Match mode);
    // Fills the result list with the rows `keep` makes of every stock line; false on a failure.
    bool fill(const std::function<bool(QByteArrayView)>& matches);
    void showRows(std::shared_ptr<const CodePageLines> rows);

    std::unique_ptr<Ui::StockSheetOptionsDialog> ui_;
    StockRecord& record_;
    QWidget& mainWindow_;
    Services services_;
    stocksheetrows::Match matchMode_ = stocksheetrows::Match::WithinKey;
    // What the result list shows: its rows, each with the stock line it was made of alongside,
    // and how they were made.
    std::shared_ptr<const CodePageLines> shown_;
    stocksheetrows::Kind shownKind_ = stocksheetrows::Kind::ByLocation;
    bool showsAllLocations_ = false;
};
