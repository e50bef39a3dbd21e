#include "gui/stock/stockpanel.h"

#include "core/folder/stockname.h"
#include "core/ports/dialogs.h"
#include "core/record/stockrecord.h"
#include "core/stock/stockline.h"
#include "gui/state/workstationstate.h"
#include "gui/stock/stocklisting.h"
#include "gui/widgets/sortedlistbox.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr int kIndexPollMs = 50;

}  // namespace

StockPanel::StockPanel(const Controls& controls, WorkstationState& state, Services services,
                       QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.entry.stockCodeBox, &QLineEdit::textChanged, this, &StockPanel::lookup);
    connect(c.entry.stockLineList, &SortedListBox::lineChosen, this, &StockPanel::pickSearchResult);
    connect(c.entry.keepBatchCheck, &QCheckBox::toggled, this, &StockPanel::keepBatch);
    connect(c.nextItemButtonUpper, &QPushButton::clicked, this, &StockPanel::nextItem);
    connect(c.nextItemButtonLower, &QPushButton::clicked, this, &StockPanel::nextItem);
    // Both buttons show Alt+N; two buttons with one access key only pass the focus between
    // them, so the key belongs to the window and does what either button does.
    for (QPushButton* button : {c.nextItemButtonUpper, c.nextItemButtonLower})
        button->setShortcut(QKeySequence());
    auto* nextItemKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_N), c.window);
    connect(nextItemKey, &QShortcut::activated, this, &StockPanel::nextItem);
    connect(c.clearDescriptionButton, &QPushButton::clicked, this, &StockPanel::clearDescription);
}

// Runs on every change of the stock code box, so on every keystroke.
void StockPanel::lookup() {
    const StockEntry& c = controls_.entry;
    const bool keepingBatch = c.keepBatchCheck->isChecked();
    if (keepingBatch)
        c.batchBox->setText(state_.keptBatch());
    const Listing listing = listStockLines(c, state_.record(), services_.dialogs);
    if (listing.listed == Listed::Lines && keepingBatch) {
        c.batchBox->setText(state_.keptBatch());
        c.quantityBox->setFocus();
    }
    tellOfTwinFiles(listing.files);
    // A file named by hand in mixed case is found once the folder's index is rebuilt, which runs
    // beside the typing: the code is looked up again then, unless it was changed meanwhile.
    if (listing.listed == Listed::NoFile && state_.record().indexRefreshing()) {
        const QString code = c.stockCodeBox->text();
        QTimer::singleShot(kIndexPollMs, this, [this, code] {
            if (controls_.entry.stockCodeBox->text() == code)
                lookup();
        });
    }
}

// Said once for the files of a code, not at every keystroke or listing that finds them again;
// a code that finds other files, or none, ends it.
void StockPanel::tellOfTwinFiles(const QStringList& files) {
    if (files.size() < 2) {
        twinFilesTold_.clear();
        return;
    }
    if (files == twinFilesTold_)
        return;
    twinFilesTold_ = files;
    services_.dialogs.inform(stockname::twinFilesNotice(
                                 stockname::fromCode(controls_.entry.stockCodeBox->text()), files),
                             messagetitle::orbInfo());
}

void StockPanel::pickSearchResult() {
    const StockEntry& c = controls_.entry;
    const QString picked = c.stockLineList->selectedLine();
    if (!state_.searchPickActive() || picked.isEmpty() || !c.stockCodeBox->text().isEmpty())
        return;
    c.stockCodeBox->setText(stockline::stockCode(picked).toString());
    c.quantityBox->setFocus();
}

void StockPanel::keepBatch(bool ticked) {
    const StockEntry& c = controls_.entry;
    const bool haveBatch = !c.batchBox->text().isEmpty();
    if (ticked && !haveBatch) {
        c.keepBatchCheck->setChecked(false);  // runs this again, which then changes nothing
        services_.dialogs.inform(QStringLiteral("You Have Not Entered A Batch Number To Use"),
                                 messagetitle::info());
        c.batchBox->setFocus();
        return;
    }
    if (ticked) {
        state_.setKeptBatch(c.batchBox->text());
        if (c.descriptionBox->text().isEmpty())
            c.descriptionBox->setFocus();
        else
            c.quantityBox->setFocus();
        return;
    }
    if (haveBatch) {
        c.batchBox->clear();
        state_.setKeptBatch(QString());
        c.batchBox->setFocus();
    }
}

void StockPanel::nextItem() {
    const StockEntry& c = controls_.entry;
    c.stockCodeBox->clear();
    c.batchBox->clear();
    if (c.keepBatchCheck->isChecked())
        c.batchBox->setText(state_.keptBatch());
    c.descriptionBox->clear();
    c.quantityBox->clear();
    c.locationBox->clear();
    c.stockLineList->clearLines();
    c.stockCodeBox->setFocus();
}

void StockPanel::clearDescription() {
    const StockEntry& c = controls_.entry;
    c.descriptionBox->clear();
    c.descriptionBox->setFocus();
}

void StockPanel::startOver() {
    QLineEdit* stockCode = controls_.entry.stockCodeBox;
    stockCode->clear();
    stockCode->setFocus();
}
