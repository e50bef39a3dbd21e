/*
 * Builds the main window from its generated form, then styles it: a fixed size, fixed-pitch list
 * fonts, button faces coloured by command group, headings lined up over the list columns, and wide
 * sideways scrolling for both lists. It owns WorkstationState and shows its mode, once at start
 * and again on each modeChanged. showForWork puts the window up with the stock code box focused.
 * endProgram closes it and emits programEnded for the event loop.
 */
#include "gui/window/mainwindow.h"

#include "gui/widgets/buttonfaces.h"
#include "gui/widgets/centre.h"

#include "core/stock/stockline.h"
#include "gui/widgets/listheadings.h"
#include "gui/widgets/windowsetup.h"
#include "ui_mainwindow.h"

namespace {

using buttonfaces::kGeneralCommands;
using buttonfaces::kIssueCommands;
using buttonfaces::kStockCommands;
const QColor kModeGrey(192, 192, 192);
const QColor kDisplayGrey(224, 224, 224);  // the program-written display boxes

// The stock line list and the picking list scroll sideways over this width, so a quarantine
// reason or a long text line can be read whole.
constexpr int kListScrollWidth = 3000;

// Sets one colour role in each widget's own palette and leaves the other roles as they were.
void paintFaces(std::initializer_list<QWidget*> widgets, QPalette::ColorRole role,
                const QColor& colour) {
    for (QWidget* widget : widgets) {
        QPalette palette = widget->palette();
        palette.setColor(role, colour);
        widget->setPalette(palette);
    }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/radu2/icon.png")));
    // Fixed at 765 by 458 pixels, so the user cannot resize the form.
    setFixedSize(765, 458);
    applyFonts();
    applyColours();
    // Runs after applyFonts, because placing the headings measures the lists' fonts.
    alignHeadingsToColumns();
    ui_->stockLineList->setScrollableWidth(kListScrollWidth);
    ui_->pickingList->setScrollableWidth(kListScrollWidth);
    ui_->totalDisplay->setText(QStringLiteral("Total: 0"));
    connect(&state_, &WorkstationState::modeChanged, this, &MainWindow::showMode);
    // Shows the current mode once, as modeChanged reports only later changes.
    showMode(state_.mode());
    // Centred last, after setFixedSize has given the window its final size.
    centreOnScreen(*this);
}

MainWindow::~MainWindow() = default;

void MainWindow::showMode(WorkstationState::Mode mode) {
    const bool full = mode == WorkstationState::Mode::Full;
    ui_->modeDisplay->setText(full ? QStringLiteral("    Full Mode")
                                   : QStringLiteral("    View Only"));
}

void MainWindow::endProgram() {
    // The window closes first, so it is already gone when the event loop is told to stop.
    close();
    Q_EMIT programEnded();
}

void MainWindow::setProductPicture(const QPixmap& picture) {
    ui_->productPicture->setPixmap(picture);
}

void MainWindow::showForWork() {
    show();
    // The window appears after the start-up questions have closed, when no window of the program
    // holds the keyboard; a window manager need not hand it to a window nobody clicked, so ask.
    activateWindow();
    ui_->stockCodeBox->setFocus();
}

void MainWindow::applyFonts() {
    ui_->stockLineList->setFont(fixedPitchListFont());
    ui_->pickingList->setFont(fixedPitchListFont());
    // Starts from the label's own font and changes only its size and weight.
    QFont title = ui_->titleLabel->font();
    title.setPointSizeF(8.25);
    title.setBold(true);
    ui_->titleLabel->setFont(title);
}

void MainWindow::applyColours() {
    Ui::MainWindow& c = *ui_;
    paintFaces({c.clearDescriptionButton, c.addButton, c.addSameButton, c.amendButton,
                c.nextItemButtonUpper, c.searchButton, c.printStockListButton, c.quarantineButton,
                c.releaseButton, c.viewLogButton},
               QPalette::Button, kStockCommands);
    paintFaces({c.issueButton, c.issueAllButton, c.nextItemButtonLower, c.addTextLineButton,
                c.printPickListButton, c.clearListButton},
               QPalette::Button, kIssueCommands);
    paintFaces({c.quickHelpButton, c.showTotalStockLinesButton, c.printStockSheetOptionsButton,
                c.printCompleteStockListButton, c.printEndOfDayReportButton, c.backupAndExitButton,
                c.supportButton, c.webSiteButton},
               QPalette::Button, kGeneralCommands);
    paintFaces({c.modeStatusButton}, QPalette::Button, kModeGrey);
    // The display boxes take the grey as Base, the colour behind their text, not as a button face.
    paintFaces({c.modeDisplay, c.totalDisplay}, QPalette::Base, kDisplayGrey);
}

void MainWindow::alignHeadingsToColumns() {
    Ui::MainWindow& c = *ui_;
    placeHeadingsOverColumns(*c.stockLineList,
                             {{c.stockCodeHeading, stockline::kStockCodeField.column},
                              {c.batchHeading, stockline::kBatchField.column},
                              {c.descriptionHeading, stockline::kDescriptionField.column},
                              {c.quantityHeading, stockline::kQuantityField.column},
                              {c.locationHeading, stockline::kLocationField.column},
                              {c.statusHeading, stockline::kMarkerColumn}});
    // Picking-list lines begin with the location, so that heading sits at column 1. The others use
    // the columns of the location-first layout.
    placeHeadingsOverColumns(*c.pickingList,
                             {{c.pickLocationHeading, 1},
                              {c.pickStockCodeHeading, stockline::kLocationFirstStockCode},
                              {c.pickBatchHeading, stockline::kLocationFirstBatch},
                              {c.pickDescriptionHeading, stockline::kLocationFirstDescription},
                              {c.pickQuantityHeading, stockline::kLocationFirstQuantity}});
}
