#include "gui/labels/locationlabelswindow.h"

#include "core/ports/dialogs.h"
#include "core/printouts/locationlabels.h"
#include "core/printouts/sendtoprinter.h"
#include "core/printouts/workstationlabels.h"
#include "core/reports/listingfailure.h"
#include "core/settings/labelsettings.h"
#include "gui/widgets/buttonfaces.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "ui_locationlabelswindow.h"

#include <QAbstractItemView>

LocationLabelsWindow::LocationLabelsWindow(StockRecord& record, QWidget& mainWindow,
                                           Services services)
    : QWidget(nullptr, Qt::Window),
      ui_(std::make_unique<Ui::LocationLabelsWindow>()),
      record_(record),
      mainWindow_(mainWindow),
      services_(std::move(services)) {
    ui_->setupUi(this);
    prepareModelessWindow(*this);
    for (QPushButton* button :
         {ui_->printRangeButton, ui_->printInUseButton, ui_->savePaperButton, ui_->closeButton}) {
        buttonfaces::paint(*button, buttonfaces::kGeneralCommands);  // these print, as reports do
    }
    ui_->printerCombo->addItem(QStringLiteral("Default Printer"));
    ui_->printerCombo->addItems(services_.printer.printerNames());
    // The box is named by its label; the list it drops down is a control of its own to a screen
    // reader, which Qt leaves unnamed.
    ui_->printerCombo->view()->setAccessibleName(QStringLiteral("Printers"));
    // Settings that cannot be read are told once, here; the defaults are shown instead, and
    // saving replaces the file, so a broken file never keeps the user from a good one.
    const FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    if (!stored.ok())
        services_.dialogs.inform(stored.error().message(), messagetitle::orbInfo());
    showSettings(stored.ok() ? stored.value() : LabelSettings{});

    connect(ui_->rangeBox, &QLineEdit::returnPressed, this, &LocationLabelsWindow::printRange);
    connect(ui_->printRangeButton, &QPushButton::clicked, this, &LocationLabelsWindow::printRange);
    connect(ui_->printInUseButton, &QPushButton::clicked, this, &LocationLabelsWindow::printInUse);
    connect(ui_->savePaperButton, &QPushButton::clicked, this, &LocationLabelsWindow::savePaper);
    connect(ui_->closeButton, &QPushButton::clicked, this, &LocationLabelsWindow::closeWindow);
    connect(ui_->sheetRadio, &QRadioButton::toggled, this, &LocationLabelsWindow::showKindChosen);
    for (QSpinBox* grid : {ui_->columnsSpin, ui_->rowsSpin})
        connect(grid, &QSpinBox::valueChanged, this, &LocationLabelsWindow::showSheetOrRoll);
    connect(ui_->startAtSpin, &QSpinBox::valueChanged, this, &LocationLabelsWindow::keepStartAt);
}

LocationLabelsWindow::~LocationLabelsWindow() = default;

void LocationLabelsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (const std::optional<int> kept = keptNextLabel(shownSettings().paper))
            showStartAt(*kept);
}

void LocationLabelsWindow::printRange() {
    const locationlabels::Range range = locationlabels::expand(ui_->rangeBox->text());
    if (!range.refusal.isEmpty()) {
        services_.dialogs.inform(range.refusal, messagetitle::info());
        ui_->rangeBox->setFocus();
        ui_->rangeBox->selectAll();
        return;
    }
    print(range.locations);
}

void LocationLabelsWindow::printInUse() {
    FileResult<QStringList> locations = QStringList();
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        locations = locationlabels::inUse(record_);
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
    print(locations.value());
}

// The labels go as the window shows; the place after them is shown for the next ones.
void LocationLabelsWindow::print(const QStringList& locations) {
    const LabelSettings shown = shownSettings();
    if (const std::optional<int> next = workstationlabels::print(
            services_, locationlabels::printout(locations, shown.paper), shown))
        showStartAt(*next);
}

// Only the paper, the printer and the next label are this window's: whether pallet labels print
// on adding stays as stored.
void LocationLabelsWindow::savePaper() {
    const LabelSettings shown = shownSettings();
    if (const std::optional<QString> refusal = labelPaperRefusal(shown.paper)) {
        services_.dialogs.inform(*refusal, messagetitle::info());
        return;
    }
    const FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    LabelSettings settings = shown;
    settings.printOnAdd = stored.ok() && stored.value().printOnAdd;
    if (const FileStatus failed = writeLabelSettings(services_.install, settings))
        services_.dialogs.inform(failed->message(), messagetitle::orbInfo());
}

void LocationLabelsWindow::closeWindow() {
    mainWindow_.show();
    close();
}

void LocationLabelsWindow::showSettings(const LabelSettings& settings) {
    showPaper(settings.paper);
    showStartAt(settings.nextLabel);
    showPrinter(settings.printer);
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

// A printer kept that the system no longer has is still shown, so that saving keeps it rather
// than quietly choosing another; printing to it says it is not installed.
void LocationLabelsWindow::showPrinter(const QString& printer) {
    if (printer.isEmpty()) {
        ui_->printerCombo->setCurrentIndex(0);
        return;
    }
    if (ui_->printerCombo->findText(printer) < 0)
        ui_->printerCombo->addItem(printer);
    ui_->printerCombo->setCurrentText(printer);
}

LabelSettings LocationLabelsWindow::shownSettings() const {
    LabelSettings settings;
    if (ui_->rollRadio->isChecked()) {
        settings.paper = rollOfLabels(ui_->widthSpin->value(), ui_->heightSpin->value());
    } else {
        settings.paper = kept_;
        settings.paper.labelWidthMm = ui_->widthSpin->value();
        settings.paper.labelHeightMm = ui_->heightSpin->value();
        settings.paper.columns = ui_->columnsSpin->value();
        settings.paper.rows = ui_->rowsSpin->value();
        settings.nextLabel = ui_->startAtSpin->value();
    }
    if (ui_->printerCombo->currentIndex() > 0)
        settings.printer = ui_->printerCombo->currentText();
    return settings;
}

void LocationLabelsWindow::showKindChosen() {
    const LabelPaper paper = defaultLabelPaper(
        ui_->sheetRadio->isChecked() ? LabelPaper::Kind::Sheet : LabelPaper::Kind::Roll);
    showPaper(paper);
    showStartAt(keptNextLabel(paper).value_or(1));
}

// A roll has one label a page, so its grid and places mean nothing; a sheet's next label is one
// of its places.
void LocationLabelsWindow::showSheetOrRoll() {
    const bool sheet = ui_->sheetRadio->isChecked();
    for (QWidget* sheetControl :
         std::initializer_list<QWidget*>{ui_->columnsLabel, ui_->columnsSpin, ui_->rowsLabel,
                                         ui_->rowsSpin, ui_->startAtLabel, ui_->startAtSpin})
        sheetControl->setEnabled(sheet);
    // A place beyond a smaller grid is brought into it, and kept only when chosen again.
    const QSignalBlocker shownOnly(ui_->startAtSpin);
    ui_->startAtSpin->setMaximum(ui_->columnsSpin->value() * ui_->rowsSpin->value());
}

// Shown, not chosen: nothing to keep.
void LocationLabelsWindow::showStartAt(int place) {
    const QSignalBlocker shownOnly(ui_->startAtSpin);
    ui_->startAtSpin->setValue(place);
}

std::optional<int> LocationLabelsWindow::keptNextLabel(const LabelPaper& paper) const {
    const FileResult<LabelSettings> stored = readLabelSettings(services_.install);
    if (!stored.ok() || stored.value().paper != paper)
        return std::nullopt;
    return stored.value().nextLabel;
}

void LocationLabelsWindow::keepStartAt(int place) {
    workstationlabels::keepNextLabel(services_, shownSettings().paper, place);
}
