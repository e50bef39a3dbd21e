#include "gui/stocktake/stocktakewindow.h"

#include "core/folder/datafolder.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "core/reports/listingfailure.h"
#include "core/sheets/stocktables.h"
#include "core/stocktake/applycount.h"
#include "core/stocktake/countfile.h"
#include "core/stocktake/countset.h"
#include "core/stocktake/variances.h"
#include "gui/sheets/savelist.h"
#include "gui/stocktake/countmodel.h"
#include "gui/stocktake/counttable.h"
#include "gui/stocktake/foundline.h"
#include "gui/widgets/buttonfaces.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"
#include "gui/window/viewonlyrefusal.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QColor& face) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    buttonfaces::paint(*made, face);
    return made;
}

int uncounted(const stocktake::Count& count) {
    return int(std::count_if(count.lines.begin(), count.lines.end(),
                             [](const stocktake::CountLine& l) { return l.counted.isEmpty(); }));
}

int corrections(const stocktake::Count& count) {
    int total = 0;
    for (const stocktake::CountLine& line : count.lines) {
        const stocktake::Variance kind = stocktake::varianceOf(line).kind;
        total += !line.applied && !line.counted.isEmpty() && kind != stocktake::Variance::Equal;
    }
    return total;
}

}  // namespace

StockTakeWindow::StockTakeWindow(DataFolder& folder, const WorkstationState& state,
                                 QWidget& mainWindow, Services services,
                                 std::function<QStringList()> shownLines)
    : QWidget(nullptr, Qt::Window),
      folder_(folder),
      state_(state),
      mainWindow_(mainWindow),
      services_(std::move(services)),
      shownLines_(std::move(shownLines)),
      locationsBox_(new QLineEdit(this)),
      model_(new CountModel(this)),
      table_(new CountTable(this)),
      totals_(new QStringListModel(this)) {
    setWindowTitle(QStringLiteral("ORB V2.0 Stock Take"));
    locationsBox_->setObjectName(QStringLiteral("locationsBox"));
    locationsBox_->setAccessibleName(QStringLiteral("Locations To Count"));
    table_->setObjectName(QStringLiteral("countTable"));
    table_->setAccessibleName(QStringLiteral("Lines Counted"));
    table_->setModel(model_);
    table_->setFont(fixedPitchListFont());
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons, as everywhere else; the arrows move within it.
    table_->setTabKeyNavigation(false);
    table_->setEntryColumn(CountModel::Counted);
    table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* totalsList = new QListView(this);
    totalsList->setObjectName(QStringLiteral("totalsList"));
    totalsList->setAccessibleName(QStringLiteral("Totals By Stock Code"));
    totalsList->setModel(totals_);
    totalsList->setFont(fixedPitchListFont());
    totalsList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    using buttonfaces::kGeneralCommands;
    using buttonfaces::kStockCommands;
    QPushButton* list = button(this, "listLocationsButton", QStringLiteral("List Locations"), kGeneralCommands);
    QPushButton* shown = button(this, "listShownButton", QStringLiteral("List Lines Shown"), kGeneralCommands);
    QPushButton* found = button(this, "addFoundButton", QStringLiteral("Add Found Line..."), kStockCommands);
    QPushButton* print = button(this, "printVariancesButton", QStringLiteral("Print Variances"), kGeneralCommands);
    QPushButton* save = button(this, "saveVariancesButton", QStringLiteral("Save Variances..."), kGeneralCommands);
    QPushButton* apply = button(this, "applyButton", QStringLiteral("Apply Corrections"), kStockCommands);
    QPushButton* discard = button(this, "discardButton", QStringLiteral("Discard Count"), kGeneralCommands);
    QPushButton* close = button(this, "closeButton", QStringLiteral("Close"), kGeneralCommands);
    close->setToolTip(QStringLiteral("Return To ORB, The Count Is Kept"));

    auto* instruction = new QLabel(
        QStringLiteral("Type The Locations To Count (A Range Such As A01-A20, Or Their First "
                       "Letters), Then The Quantity Counted On Each Line"),
        this);
    QFont bold = instruction->font();
    bold.setBold(true);
    instruction->setFont(bold);
    auto* locationsLabel = new QLabel(QStringLiteral("&Locations"), this);
    locationsLabel->setBuddy(locationsBox_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(instruction, 0, 0, 1, 8);
    grid->addWidget(locationsLabel, 1, 0);
    grid->addWidget(locationsBox_, 1, 1, 1, 3);
    grid->addWidget(list, 1, 4, 1, 2);
    grid->addWidget(shown, 1, 6, 1, 2);
    grid->addWidget(table_, 2, 0, 1, 8);
    grid->addWidget(new QLabel(QStringLiteral("Totals By Stock Code"), this), 3, 0, 1, 8);
    grid->addWidget(totalsList, 4, 0, 1, 8);
    int column = 0;
    for (QPushButton* b : {found, print, save, apply, discard})
        grid->addWidget(b, 5, column++);
    grid->addWidget(close, 5, 7);
    grid->setRowStretch(2, 4);
    grid->setRowStretch(4, 1);
    resize(900, 600);
    prepareModelessWindow(*this);
    QWidget* order[] = {locationsBox_, list, shown, table_, totalsList, found, print, save, apply, discard, close};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(locationsBox_, &QLineEdit::returnPressed, this, &StockTakeWindow::listLocations);
    connect(list, &QPushButton::clicked, this, &StockTakeWindow::listLocations);
    connect(shown, &QPushButton::clicked, this, &StockTakeWindow::listLinesShown);
    connect(found, &QPushButton::clicked, this, &StockTakeWindow::addFoundLine);
    connect(print, &QPushButton::clicked, this, &StockTakeWindow::printVariances);
    connect(save, &QPushButton::clicked, this, &StockTakeWindow::saveVariances);
    connect(apply, &QPushButton::clicked, this, &StockTakeWindow::applyCorrections);
    connect(discard, &QPushButton::clicked, this, &StockTakeWindow::discardCount);
    connect(close, &QPushButton::clicked, this, [this] {
        mainWindow_.raise();
        this->close();
    });
    // Queued: a message box must not open while the table's editor is still committing.
    connect(model_, &CountModel::figureTaken, this, &StockTakeWindow::figureTaken,
            Qt::QueuedConnection);
    connect(
        model_, &CountModel::figureRefused, this,
        [this](const QString& message) { services_.dialogs.inform(message, messagetitle::info()); },
        Qt::QueuedConnection);
    locationsBox_->setFocus();
    continueKeptCount();
}

StockTakeWindow::~StockTakeWindow() = default;

// A count left by a closed window or a crash is offered again; it goes only when the user says.
void StockTakeWindow::continueKeptCount() {
    const FileResult<std::optional<stocktake::Count>> kept = stocktake::readKeptCount(services_.install);
    if (!kept.ok()) {
        services_.dialogs.inform(kept.error().message(), messagetitle::orbError());
        return;
    }
    if (!kept.value())
        return;
    const stocktake::Count& count = *kept.value();
    const QString question = QStringLiteral("Continue The Stock Take Of %1 (%2 Of %3 Lines Counted) ?")
                                 .arg(count.locations)
                                 .arg(count.lines.size() - uncounted(count))
                                 .arg(count.lines.size());
    if (services_.dialogs.message(question, Dialogs::Buttons::YesNo, messagetitle::info()) ==
            Dialogs::Answer::No &&
        services_.dialogs.message(QStringLiteral("Discard The Figures Counted So Far ?"),
                                  Dialogs::Buttons::YesNo, messagetitle::info()) == Dialogs::Answer::Yes) {
        if (FileStatus gone = stocktake::discardKeptCount(services_.install))
            services_.dialogs.inform(gone->message(), messagetitle::orbError());
        return;
    }
    locationsBox_->setText(count.locations);
    model_->setCount(count);
    showTotals();
    toFirstUncounted();
}

bool StockTakeWindow::mayReplaceCount() {
    const stocktake::Count& count = model_->count();
    if (uncounted(count) == count.lines.size())
        return true;
    return services_.dialogs.message(QStringLiteral("Discard The Figures Counted So Far ?"),
                                     Dialogs::Buttons::YesNo,
                                     messagetitle::info()) == Dialogs::Answer::Yes;
}

void StockTakeWindow::listLocations() {
    if (!mayReplaceCount())
        return;
    FileResult<stocktake::Listed> listed = stocktake::Listed{};
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        listed = stocktake::countOfLocations(folder_, locationsBox_->text());
    }
    raise();
    activateWindow();
    if (!listed.ok()) {
        reportListingFailure(services_.dialogs, listed.error());
        return;
    }
    if (!listed.value().refusal.isEmpty()) {
        services_.dialogs.inform(listed.value().refusal, messagetitle::info());
        locationsBox_->setFocus();
        locationsBox_->selectAll();
        return;
    }
    showCount(QStringLiteral("No Stock Line Stands In Those Locations"),
              std::move(listed.value().count));
}

void StockTakeWindow::listLinesShown() {
    if (!mayReplaceCount())
        return;
    showCount(QStringLiteral("The Stock Line List Shows No Lines"),
              stocktake::countOfLines(shownLines_()));
}

void StockTakeWindow::showCount(const QString& emptyMessage, stocktake::Count count) {
    if (count.lines.isEmpty()) {
        services_.dialogs.inform(emptyMessage, messagetitle::info());
        locationsBox_->setFocus();
        return;
    }
    locationsBox_->setText(count.locations);
    model_->setCount(std::move(count));
    keep();
    showTotals();
    table_->setFocus();
    toFirstUncounted();
}

// The figure a user types or scans next: the first line not counted yet, else the first.
void StockTakeWindow::toFirstUncounted() {
    const QList<stocktake::CountLine>& lines = model_->count().lines;
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const stocktake::CountLine& l) { return l.counted.isEmpty(); });
    const int row = first == lines.end() ? 0 : int(first - lines.begin());
    if (row < model_->rowCount())
        table_->setCurrentIndex(model_->index(row, CountModel::Counted));
}

void StockTakeWindow::keep() {
    const FileStatus kept = stocktake::keepCount(services_.install, model_->count());
    // Told once, not at every figure: the count on screen stands all the same.
    if (kept && !keepFailed_)
        services_.dialogs.inform(kept->message() +
                                     QStringLiteral("\r\nThe Count Is Not Kept If ORB Closes"),
                                 messagetitle::orbError());
    keepFailed_ = kept.has_value();
}

void StockTakeWindow::figureTaken() {
    keep();
    showTotals();
}

void StockTakeWindow::showTotals() {
    QStringList lines{stocktake::totalsHeading()};
    for (const stocktake::CodeTotal& total : stocktake::totalsByCode(model_->count()))
        lines.append(stocktake::rowOf(total));
    totals_->setStringList(lines);
}

void StockTakeWindow::addFoundLine() {
    const std::optional<FoundLine> found = askFoundLine(services_.dialogs);
    if (found)
        model_->addFound(found->line, found->counted);
}

void StockTakeWindow::printVariances() {
    sendToPrinter(services_.printer, services_.dialogs,
                  stocktake::varianceSheet(model_->count(), services_.clock.today()));
}

void StockTakeWindow::saveVariances() {
    saveList(stocktables::stockTake(model_->count()), folder_.path(), services_.dialogs,
             services_.clock);
}

void StockTakeWindow::applyCorrections() {
    if (refusedInViewOnlyMode(state_, services_.dialogs))
        return;
    stocktake::Count count = model_->count();
    const int wanted = corrections(count);
    if (wanted == 0) {
        services_.dialogs.inform(QStringLiteral("There Is Nothing To Correct"), messagetitle::info());
        return;
    }
    if (services_.dialogs.message(
            QStringLiteral("Apply %1 Corrections To The Stock Files ?").arg(wanted),
            Dialogs::Buttons::YesNo, messagetitle::info()) == Dialogs::Answer::No)
        return;
    // The marks of what is applied go into the count kept: it must be this count.
    if (FileStatus kept = stocktake::keepCount(services_.install, count)) {
        services_.dialogs.inform(kept->message() + QStringLiteral("\r\nNothing Was Applied"),
                                 messagetitle::orbError());
        return;
    }
    stocktake::ApplyReport report;
    {
        WaitBox wait(QStringLiteral("Applying Corrections......Please Wait."));
        report = stocktake::applyCount(
            folder_, count, services_.clock.timeOfDay(), [this](qsizetype line, bool applied) {
                return stocktake::markKeptLine(services_.install, line,
                                               applied ? stocktake::Mark::Applied
                                                       : stocktake::Mark::Pending);
            });
    }
    raise();
    activateWindow();
    model_->markApplied(count, report.changedSinceCounted);
    keep();
    showTotals();
    toFirstUncounted();
    QString message = QStringLiteral("%1 Corrections Applied").arg(report.corrected);
    if (!report.changedSinceCounted.isEmpty())
        message += QStringLiteral("\r\n%1 Lines Were Left As They Are, Changed Since They Were "
                                  "Counted; List Their Locations Again To Count Them:\r\n")
                       .arg(report.changedSinceCounted.size()) +
                   report.changedSinceCounted.join(QStringLiteral("\r\n"));
    if (report.failure)
        message += QStringLiteral("\r\n") + report.failure->message();
    services_.dialogs.inform(message, report.failure ? messagetitle::orbError() : messagetitle::info());
}

void StockTakeWindow::discardCount() {
    if (model_->rowCount() == 0 ||
        services_.dialogs.message(QStringLiteral("Discard The Figures Counted So Far ?"),
                                  Dialogs::Buttons::YesNo,
                                  messagetitle::info()) == Dialogs::Answer::No)
        return;
    if (FileStatus gone = stocktake::discardKeptCount(services_.install))
        services_.dialogs.inform(gone->message(), messagetitle::orbError());
    model_->setCount({});
    showTotals();
    locationsBox_->clear();
    locationsBox_->setFocus();
}
