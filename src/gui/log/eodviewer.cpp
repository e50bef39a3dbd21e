/*
 * Shows the day's log in a read-only list and lets the user filter, print and save it. Each
 * reading button first checks that the log exists. It then reads the log through readLog, which
 * clears the list and shows a wait box, and shows every line or a logselection of them. Failures
 * go through fail, which names the cause and empties the search box. Print and save take whatever
 * lines the list holds at that moment, and the history button opens a HistoryViewer on the same
 * record.
 */
#include "gui/log/eodviewer.h"

#include "core/log/logselection.h"
#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/printouts/logprintouts.h"
#include "core/printouts/sendtoprinter.h"
#include "core/record/stockrecord.h"
#include "core/sheets/logtables.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "gui/log/historyviewer.h"
#include "gui/sheets/savelist.h"
#include "gui/widgets/listheadings.h"
#include "gui/widgets/modelesslauncher.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "ui_eodviewer.h"

#include <QStringListModel>

EodViewer::EodViewer(StockRecord& record, QWidget& mainWindow, Services services)
    : QWidget(nullptr, Qt::Window),
      ui_(std::make_unique<Ui::EodViewer>()),
      results_(new QStringListModel(this)),
      record_(record),
      mainWindow_(mainWindow),
      services_(std::move(services)) {
    ui_->setupUi(this);
    prepareModelessWindow(*this);
    QFont bold = ui_->instructionLabel->font();
    bold.setBold(true);
    ui_->instructionLabel->setFont(bold);
    // The log's lines go into a model in one piece; the view lays out only what it shows.
    ui_->resultList->setModel(results_);
    ui_->resultList->setUniformItemSizes(true);
    ui_->resultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fixed-pitch font keeps each field at a fixed character column, which the headings placed
    // below rely on.
    ui_->resultList->setFont(fixedPitchListFont());
    // The detail lines have a stock line's columns.
    placeHeadingsOverColumns(*ui_->resultList,
                             {{ui_->detailsHeading, stockline::kStockCodeField.column},
                              {ui_->descriptionHeading, stockline::kDescriptionField.column},
                              {ui_->quantityHeading, stockline::kQuantityField.column},
                              {ui_->locationHeading, stockline::kLocationField.column}});

    connect(ui_->searchButton, &QPushButton::clicked, this, &EodViewer::search);
    connect(ui_->clearButton, &QPushButton::clicked, this, &EodViewer::clearSearch);
    connect(ui_->viewAllButton, &QPushButton::clicked, this, &EodViewer::viewAll);
    connect(ui_->viewAdditionsButton, &QPushButton::clicked, this,
            [this] { viewKind(QStringLiteral("Addition")); });
    connect(ui_->viewIssuesButton, &QPushButton::clicked, this,
            [this] { viewKind(QStringLiteral("Issue")); });
    connect(ui_->viewAmendmentsButton, &QPushButton::clicked, this,
            [this] { viewKind(QStringLiteral("Amend")); });
    connect(ui_->printButton, &QPushButton::clicked, this, &EodViewer::print);
    connect(ui_->saveButton, &QPushButton::clicked, this, &EodViewer::save);
    connect(ui_->closeButton, &QPushButton::clicked, this, &EodViewer::closeViewer);
    // The launcher is parented by the viewer, and the history window it makes is built from the
    // same record and services.
    auto* history =
        new ModelessLauncher(this, [this] { return new HistoryViewer(record_, services_); });
    connect(ui_->historyButton, &QPushButton::clicked, history, &ModelessLauncher::open);
}

EodViewer::~EodViewer() = default;

// Every reading button first makes sure there is a log to read; the list then stays as it was.
bool EodViewer::logMissing() {
    if (transactionlog::exists(record_))
        return false;
    services_.dialogs.inform(QStringLiteral("EOD File Not Found"));
    return true;
}

// The frame every reading button shares once the log is there. Nothing when it cannot be read.
std::optional<transactionlog::Contents> EodViewer::readLog() {
    results_->setStringList({});
    // Set here because the result must exist outside the block that holds the wait box.
    FileResult<transactionlog::Contents> log = transactionlog::Contents{};
    {
        // The wait box lives only for this block, so it is destroyed before the viewer is raised
        // again.
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        log = transactionlog::read(record_);
    }
    // Brings the viewer back to the front once the wait box has gone.
    raise();
    activateWindow();
    if (!log.ok()) {
        fail(&log.error());
        return std::nullopt;
    }
    return std::move(log).value();
}

void EodViewer::show(const QStringList& lines) {
    results_->setStringList(lines);
}

// The records found are shown even when the log turns out to end inside a record.
void EodViewer::showSelection(const logselection::Selection& selection) {
    show(selection.lines);
    // A record cut off at the end is reported with the fixed message, because fail gets no error
    // here.
    if (selection.cutInsideRecord)
        fail(nullptr);
}

void EodViewer::viewAll() {
    if (logMissing())
        return;
    if (const auto log = readLog())
        show(log->fields);
}

void EodViewer::viewKind(const QString& word) {
    if (logMissing())
        return;
    const auto log = readLog();
    if (!log)
        return;
    showSelection(logselection::byKind(log->fields, word));
}

void EodViewer::search() {
    // The log is checked before the search text, so a missing log is reported even when the box is
    // empty.
    if (logMissing())
        return;
    if (ui_->searchBox->text().isEmpty()) {
        services_.dialogs.inform(QStringLiteral("You Have Not Entered A Search String"));
        ui_->searchBox->setFocus();
        return;
    }
    // Upper-cased through the code page before matching, so the text matched is always the
    // upper-case form of what was typed.
    const QString text = codepage::toUpper(ui_->searchBox->text());
    const auto log = readLog();
    if (!log)
        return;
    showSelection(logselection::byDetail(log->fields, text));
}

void EodViewer::clearSearch() {
    ui_->searchBox->clear();
    ui_->searchBox->setFocus();
}

void EodViewer::print() {
    const QStringList lines = results_->stringList();
    // Prints what the list shows, which may be a selection. After a good print the last line is
    // selected: with 5 lines, row 4.
    if (sendToPrinter(services_.printer, services_.dialogs,
                      logprintouts::transactionDetails(lines, services_.clock)) &&
        !lines.isEmpty())
        ui_->resultList->setCurrentIndex(results_->index(int(lines.size()) - 1));
}

void EodViewer::save() {
    // Saves the lines as shown, as a table dated today, with the record's data folder passed to
    // saveList.
    saveList(logtables::endOfDayLog(results_->stringList(), services_.clock.today()),
             record_.dataFolderPath(), services_.dialogs, services_.clock);
}

void EodViewer::closeViewer() {
    mainWindow_.show();
    close();
}

// A log held by another workstation, or one that ends inside a record; other failures name the
// file and the reason. What was listed before stays.
void EodViewer::fail(const FileError* error) {
    // A null error, as from showSelection, and any error whose kind is not Other get the same
    // fixed message. Only Other errors show their own message.
    services_.dialogs.inform(
        error && error->kind == FileError::Kind::Other
            ? error->message()
            : QStringLiteral(
                  "Stock File Is Being Accessed By Another User Or Is Corrupt, Please Try Again"),
        messagetitle::orbError());
    // Clearing the search also puts the focus back in the search box.
    clearSearch();
}
