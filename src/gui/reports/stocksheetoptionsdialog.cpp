/*
 * A modeless window that searches the stock record by location or stock code, matching anywhere in
 * the key or on its first character, and that shows, prints or saves the matching rows. searchBy
 * and printAllLocations set the shown kind and clear the list before fill runs the listing under a
 * wait box. shown_ keeps the rows last shown, and printing and saving use those rows with
 * shownKind_ and showsAllLocations_.
 */
#include "gui/reports/stocksheetoptionsdialog.h"

#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "core/printouts/stockprintouts.h"
#include "core/record/stockrecord.h"
#include "core/reports/allstock.h"
#include "core/reports/listingfailure.h"
#include "core/sheets/stocktables.h"
#include "core/text/codepage.h"
#include "gui/sheets/savelist.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "ui_stocksheetoptionsdialog.h"

using stocksheetrows::Kind;
using stocksheetrows::Match;

StockSheetOptionsDialog::StockSheetOptionsDialog(StockRecord& record, QWidget& mainWindow,
                                                 Services services)
    : QWidget(nullptr, Qt::Window),
      ui_(std::make_unique<Ui::StockSheetOptionsDialog>()),
      record_(record),
      mainWindow_(mainWindow),
      services_(std::move(services)) {
    ui_->setupUi(this);
    // Starts with an empty listing, so shown_ is never null if printing or saving is clicked
    // before any search.
    showRows(std::make_shared<const CodePageLines>());
    prepareModelessWindow(*this);
    ui_->resultList->setFont(fixedPitchListFont());
    // The within-key option starts checked, since optionClicked keeps exactly one option set.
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
    // Either way matchMode_ follows the box last clicked, which is the one left checked.
    if (clicked->isChecked())
        other->setChecked(false);
    else if (!other->isChecked())
        clicked->setChecked(true);
    matchMode_ = mode;
}

// The listing reads its files on two threads at once, so `matches` only reads its line, and the
// listing itself keeps the line of each row.
bool StockSheetOptionsDialog::fill(const std::function<bool(QByteArrayView)>& matches) {
    FileResult<CodePageLines> rows = CodePageLines();
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        const Kind kind = shownKind_;
        // The row built for each matching line depends on the shown kind, which is read once
        // before the listing starts.
        rows = allstock::collectRows(record_, [&matches, kind](QByteArrayView line) {
            return matches(line) ? std::optional(stocksheetrows::row(line, kind)) : std::nullopt;
        });
    }
    // The window is raised once the wait box has closed, before any result or error is shown.
    raise();
    if (!rows.ok()) {
        // On failure the list is emptied, so printing or saving cannot reuse rows from an earlier
        // search.
        showRows(std::make_shared<const CodePageLines>());
        reportListingFailure(services_.dialogs, rows.error());
        return false;
    }
    showRows(std::make_shared<const CodePageLines>(std::move(rows).value()));
    return true;
}

void StockSheetOptionsDialog::showRows(std::shared_ptr<const CodePageLines> rows) {
    shown_ = std::move(rows);
    ui_->resultList->showListing(shown_);
}

void StockSheetOptionsDialog::searchBy(Kind kind) {
    // The old rows go before the prompt, so cancelling leaves an empty list of the new kind.
    showRows(std::make_shared<const CodePageLines>());
    shownKind_ = kind;
    showsAllLocations_ = false;
    const QString answer =
        services_.dialogs.input(QStringLiteral("Enter Search String:"), QStringLiteral("Search.."));
    if (answer.isEmpty())
        return;
    const QString text = codepage::toUpper(answer);
    const Match mode = matchMode_;
    // The no-match message appears only when the listing succeeded; fill has already reported any
    // failure.
    if (fill(
            [&](QByteArrayView line) { return stocksheetrows::matches(line, kind, mode, text); }) &&
        ui_->resultList->count() == 0)
        services_.dialogs.inform(QStringLiteral("No Matching Entries Were Found"),
                                 messagetitle::info());
}

void StockSheetOptionsDialog::printSearchResults() {
    // Prints whatever shown_ holds, which after a cancelled search is an empty listing.
    sendToPrinter(services_.printer, services_.dialogs,
                  stockprintouts::stockItemsByLocation(shown_));
}

void StockSheetOptionsDialog::printAllLocations() {
    showRows(std::make_shared<const CodePageLines>());
    shownKind_ = Kind::ByLocation;
    showsAllLocations_ = true;
    // Every line matches, and the rows are printed only when the listing succeeded.
    if (fill([](QByteArrayView) { return true; }))
        printSearchResults();
}

void StockSheetOptionsDialog::saveResults() {
    // The sheet is built from the shown rows with the kind and all-locations flag they were made
    // with.
    saveList(stocktables::stockSheet(shown_->alongsideTexts(), shownKind_, showsAllLocations_),
             record_.dataFolderPath(), services_.dialogs, services_.clock);
}

void StockSheetOptionsDialog::closeDialog() {
    // Raising the main window first gives it the front once this window is gone.
    mainWindow_.raise();
    close();
}
