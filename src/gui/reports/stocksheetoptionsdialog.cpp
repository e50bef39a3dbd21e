#include "gui/reports/stocksheetoptionsdialog.h"

#include "core/text/codepage.h"
#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "core/reports/allstock.h"
#include "core/reports/listingfailure.h"
#include "core/printouts/stockprintouts.h"
#include "core/folder/datafolder.h"
#include "core/sheets/stocktables.h"
#include "gui/sheets/savelist.h"
#include "ui_stocksheetoptionsdialog.h"

using stocksheetrows::Kind;
using stocksheetrows::Match;

StockSheetOptionsDialog::StockSheetOptionsDialog(DataFolder& folder, QWidget& mainWindow,
                                                 Services services)
    : QWidget(nullptr, Qt::Window),
      ui_(std::make_unique<Ui::StockSheetOptionsDialog>()),
      folder_(folder),
      mainWindow_(mainWindow),
      services_(std::move(services)) {
    ui_->setupUi(this);
    prepareModelessWindow(*this);
    ui_->resultList->setFont(fixedPitchListFont());
    ui_->withinStringCheck->setChecked(true);

    connect(ui_->withinStringCheck, &QCheckBox::clicked, this,
            [this] { optionClicked(ui_->withinStringCheck, Match::WithinKey); });
    connect(ui_->firstDigitCheck, &QCheckBox::clicked, this,
            [this] { optionClicked(ui_->firstDigitCheck, Match::FirstCharacter); });
    connect(ui_->searchByLocationButton, &QPushButton::clicked, this,
            [this] { searchBy(Kind::ByLocation); });
    connect(ui_->searchByStockCodeButton, &QPushButton::clicked, this,
            [this] { searchBy(Kind::ByStockCode); });
    connect(ui_->printSearchResultsButton, &QPushButton::clicked, this,
            &StockSheetOptionsDialog::printSearchResults);
    connect(ui_->printAllLocationsButton, &QPushButton::clicked, this,
            &StockSheetOptionsDialog::printAllLocations);
    connect(ui_->saveResultsButton, &QPushButton::clicked, this,
            &StockSheetOptionsDialog::saveResults);
    connect(ui_->closeButton, &QPushButton::clicked, this, &StockSheetOptionsDialog::closeDialog);
}

StockSheetOptionsDialog::~StockSheetOptionsDialog() = default;

// Exactly one option is set at any time: a click on the set one leaves it set.
void StockSheetOptionsDialog::optionClicked(QCheckBox* clicked, Match mode) {
    QCheckBox* other =
        clicked == ui_->withinStringCheck ? ui_->firstDigitCheck : ui_->withinStringCheck;
    if (clicked->isChecked())
        other->setChecked(false);
    else if (!other->isChecked())
        clicked->setChecked(true);
    matchMode_ = mode;
}

// The listing reads its files on two threads at once, so `matches` only reads its line, and the
// listing itself keeps the line of each row.
bool StockSheetOptionsDialog::fill(const std::function<bool(const QString&)>& matches) {
    FileResult<QStringList> rows = QStringList();
    QStringList lines;
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        const Kind kind = shownKind_;
        rows = allstock::collect(
            folder_,
            [&matches, kind](const QString& line) {
                return matches(line) ? std::optional(stocksheetrows::row(line, kind))
                                     : std::nullopt;
            },
            {}, &lines);
    }
    raise();
    if (!rows.ok()) {
        ui_->resultList->clearLines();
        shownLines_.clear();
        reportListingFailure(services_.dialogs, rows.error());
        return false;
    }
    ui_->resultList->setLines(std::move(rows).value());
    shownLines_ = std::move(lines);
    return true;
}

void StockSheetOptionsDialog::searchBy(Kind kind) {
    ui_->resultList->clearLines();
    shownLines_.clear();
    shownKind_ = kind;
    showsAllLocations_ = false;
    const QString answer =
        services_.dialogs.input(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."));
    if (answer.isEmpty())
        return;
    const QString text = codepage::toUpper(answer);
    const Match mode = matchMode_;
    if (fill([&](const QString& line) {
            return stocksheetrows::matches(line, kind, mode, text);
        }) &&
        ui_->resultList->count() == 0)
        services_.dialogs.inform(QStringLiteral("No Matching Entries Were Found"),
                                 messagetitle::info());
}

void StockSheetOptionsDialog::printSearchResults() {
    sendToPrinter(services_.printer, services_.dialogs,
                  stockprintouts::stockItemsByLocation(ui_->resultList->lines()));
}

void StockSheetOptionsDialog::printAllLocations() {
    ui_->resultList->clearLines();
    shownKind_ = Kind::ByLocation;
    showsAllLocations_ = true;
    if (fill([](const QString&) { return true; }))
        printSearchResults();
}

void StockSheetOptionsDialog::saveResults() {
    saveList(stocktables::stockSheet(shownLines_, shownKind_, showsAllLocations_), folder_.path(),
             services_.dialogs, services_.clock);
}

void StockSheetOptionsDialog::closeDialog() {
    mainWindow_.raise();
    close();
}
