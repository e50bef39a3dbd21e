#include "gui/labels/locationlabelswindow.h"

#include "core/printouts/locationlabels.h"
#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "core/reports/listingfailure.h"
#include "core/settings/labelsettings.h"
#include "gui/widgets/buttonfaces.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "ui_locationlabelswindow.h"


LocationLabelsWindow::LocationLabelsWindow(DataFolder& folder, QWidget& mainWindow,
                                           Services services)
    : QWidget(nullptr, Qt::Window),
      ui_(std::make_unique<Ui::LocationLabelsWindow>()),
      folder_(folder),
      mainWindow_(mainWindow),
      services_(std::move(services)) {
    ui_->setupUi(this);
    prepareModelessWindow(*this);
    for (QPushButton* button : {ui_->printRangeButton, ui_->printInUseButton,
                                ui_->savePaperButton, ui_->closeButton}) {
        buttonfaces::paint(*button, buttonfaces::kGeneralCommands);  // these print, as reports do
    }
    const FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    if (!stored.ok())
        services_.dialogs.inform(stored.error().message(), messagetitle::orbInfo());
    showPaper(stored.ok() ? stored.value().paper : LabelSettings{}.paper);

    connect(ui_->rangeBox, &QLineEdit::returnPressed, this, &LocationLabelsWindow::printRange);
    connect(ui_->printRangeButton, &QPushButton::clicked, this, &LocationLabelsWindow::printRange);
    connect(ui_->printInUseButton, &QPushButton::clicked, this, &LocationLabelsWindow::printInUse);
    connect(ui_->savePaperButton, &QPushButton::clicked, this, &LocationLabelsWindow::savePaper);
    connect(ui_->closeButton, &QPushButton::clicked, this, &LocationLabelsWindow::closeWindow);
    connect(ui_->sheetRadio, &QRadioButton::toggled, this, &LocationLabelsWindow::showSheetOrRoll);
}

LocationLabelsWindow::~LocationLabelsWindow() = default;

void LocationLabelsWindow::printRange() {
    const locationlabels::Range range = locationlabels::expand(ui_->rangeBox->text());
    if (!range.refusal.isEmpty()) {
        services_.dialogs.inform(range.refusal, messagetitle::info());
        ui_->rangeBox->setFocus();
        ui_->rangeBox->selectAll();
        return;
    }
    sendLabelsToPrinter(services_.printer, services_.dialogs,
                        locationlabels::printout(range.locations, shownPaper()));
}

void LocationLabelsWindow::printInUse() {
    FileResult<QStringList> locations = QStringList();
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        locations = locationlabels::inUse(folder_);
    }
    if (!locations.ok()) {
        reportListingFailure(services_.dialogs, locations.error());
        return;
    }
    if (locations.value().isEmpty()) {
        services_.dialogs.inform(QStringLiteral("No Stock Line Names A Location"),
                                 messagetitle::info());
        return;
    }
    // Every location in use can be hundreds of sheets: the same question as the stock list's.
    if (!printerIsReady(services_.dialogs))
        return;
    sendLabelsToPrinter(services_.printer, services_.dialogs,
                        locationlabels::printout(locations.value(), shownPaper()));
}

// Only the paper is this window's: whether pallet labels print on adding stays as stored.
void LocationLabelsWindow::savePaper() {
    FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    if (!stored.ok()) {
        services_.dialogs.inform(stored.error().message(), messagetitle::orbInfo());
        return;
    }
    LabelSettings settings = std::move(stored).value();
    settings.paper = shownPaper();
    if (const FileStatus failed = writeLabelSettings(services_.install, settings)) {
        services_.dialogs.inform(failed->message(), messagetitle::orbInfo());
        return;
    }
}

void LocationLabelsWindow::closeWindow() {
    mainWindow_.show();
    close();
}

void LocationLabelsWindow::showPaper(const LabelPaper& paper) {
    kept_ = paper;
    (paper.kind == LabelPaper::Kind::Roll ? ui_->rollRadio : ui_->sheetRadio)->setChecked(true);
    ui_->widthSpin->setValue(paper.labelWidthMm);
    ui_->heightSpin->setValue(paper.labelHeightMm);
    ui_->columnsSpin->setValue(paper.columns);
    ui_->rowsSpin->setValue(paper.rows);
    showSheetOrRoll();
}

LabelPaper LocationLabelsWindow::shownPaper() const {
    LabelPaper paper = kept_;
    paper.kind = ui_->rollRadio->isChecked() ? LabelPaper::Kind::Roll : LabelPaper::Kind::Sheet;
    paper.labelWidthMm = ui_->widthSpin->value();
    paper.labelHeightMm = ui_->heightSpin->value();
    paper.columns = ui_->columnsSpin->value();
    paper.rows = ui_->rowsSpin->value();
    return paper;
}

// A roll has one label a page, so its grid means nothing.
void LocationLabelsWindow::showSheetOrRoll() {
    const bool sheet = ui_->sheetRadio->isChecked();
    for (QWidget* gridControl : std::initializer_list<QWidget*>{
             ui_->columnsLabel, ui_->columnsSpin, ui_->rowsLabel, ui_->rowsSpin})
        gridControl->setEnabled(sheet);
}
