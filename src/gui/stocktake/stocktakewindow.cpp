/*
 * Runs a stock take: it lists lines by location or from the main window's shown lines, takes
 * counted figures or scans through CountTable, and keeps the count on disk after every change.
 * Listing goes through mayReplaceCount and then showCount; entered and rubbedOut change figures
 * through CountModel::setFigure; addFoundLine and applyCorrections work on a copy of the count and
 * hand it back with replaceCount. Each of these is followed by keep, which writes the count so
 * continueKeptCount can offer it the next time the window opens, and most are followed by
 * showTotals. The model holds the count itself, and the window keeps only the keep-failure flag
 * and its widgets.
 */
#include "gui/stocktake/stocktakewindow.h"

#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "core/record/stockrecord.h"
#include "core/reports/listingfailure.h"
#include "core/sheets/stocktables.h"
#include "core/stocktake/countfile.h"
#include "core/stocktake/countset.h"
#include "core/stocktake/variances.h"
#include "gui/sheets/savelist.h"
#include "gui/state/viewonlyrefusal.h"
#include "gui/stocktake/applycorrections.h"
#include "gui/stocktake/countmodel.h"
#include "gui/stocktake/counttable.h"
#include "gui/stocktake/foundline.h"
#include "gui/widgets/buttonfaces.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>

namespace {

// Makes a named push button with the given face colour, owned by `parent`.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QColor& face) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    buttonfaces::paint(*made, face);
    return made;
}

// Counts the lines without a figure. It drives the "N of M counted" question and whether replacing
// a count needs asking.
int uncounted(const stocktake::Count& count) {
    return int(std::count_if(count.lines.begin(), count.lines.end(),
                             [](const stocktake::CountLine& l) { return l.counted.isEmpty(); }));
}

}  // namespace

StockTakeWindow::StockTakeWindow(StockRecord& record, const WorkstationState& state,
                                 QWidget& mainWindow, Services services,
                                 std::function<QStringList()> shownLines)
    : QWidget(nullptr, Qt::Window),
      record_(record),
      state_(state),
      mainWindow_(mainWindow),
      services_(std::move(services)),
      shownLines_(std::move(shownLines)),
      locationsBox_(new QLineEdit(this)),
      model_(new CountModel(this)),
      table_(new CountTable(this)),
      totals_(new QStringListModel(this)),
      totalsList_(new QListView(this)),
      totalsLabel_(new QLabel(QStringLiteral("Totals By Stock Code"), this)),
      blindBox_(new QCheckBox(QStringLiteral("&Blind Count (Expected Figures Hidden)"), this)),
      status_(new QLabel(this)) {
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
    // CountTable keeps its current cell in this column, so every key typed goes to a figure.
    table_->setEntryColumn(CountModel::Counted);
    // No cell editor ever opens; CountTable gathers the keys itself.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    totalsList_->setObjectName(QStringLiteral("totalsList"));
    totalsList_->setAccessibleName(QStringLiteral("Totals By Stock Code"));
    totalsList_->setModel(totals_);
    totalsList_->setFont(fixedPitchListFont());
    totalsList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    blindBox_->setObjectName(QStringLiteral("blindBox"));
    blindBox_->setToolTip(
        QStringLiteral("Counters See Only What They Count; Print Variances Shows All"));
    status_->setObjectName(QStringLiteral("countStatus"));
    // Its name is its text, so a screen reader reads what it says.
    status_->setStyleSheet(QStringLiteral("font-weight: bold"));

    using buttonfaces::kGeneralCommands;
    using buttonfaces::kStockCommands;
    QPushButton* list =
        button(this, "listLocationsButton", QStringLiteral("List Locations"), kGeneralCommands);
    QPushButton* shown =
        button(this, "listShownButton", QStringLiteral("List Lines Shown"), kGeneralCommands);
    QPushButton* found =
        button(this, "addFoundButton", QStringLiteral("Add Found Line..."), kStockCommands);
    QPushButton* print =
        button(this, "printVariancesButton", QStringLiteral("Print Variances"), kGeneralCommands);
    QPushButton* save =
        button(this, "saveVariancesButton", QStringLiteral("Save Variances..."), kGeneralCommands);
    QPushButton* apply =
        button(this, "applyButton", QStringLiteral("Apply Corrections"), kStockCommands);
    QPushButton* discard =
        button(this, "discardButton", QStringLiteral("Discard Count"), kGeneralCommands);
    QPushButton* close = button(this, "closeButton", QStringLiteral("Close"), kGeneralCommands);
    close->setToolTip(QStringLiteral("Return To ORB, The Count Is Kept"));

    auto* instruction = new QLabel(
        QStringLiteral("Type The Locations To Count (A Range Such As A01-A20, Or Their First "
                       "Letters), Then The Quantity Counted On Each Line"),
        this);
    instruction->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* locationsLabel = new QLabel(QStringLiteral("&Locations"), this);
    locationsLabel->setBuddy(locationsBox_);

    // An eight-column grid: the table and totals span all columns, the first five command buttons
    // take columns 0 to 4, and Close takes column 7.
    auto* grid = new QGridLayout(this);
    grid->addWidget(instruction, 0, 0, 1, 8);
    grid->addWidget(locationsLabel, 1, 0);
    grid->addWidget(locationsBox_, 1, 1, 1, 3);
    grid->addWidget(list, 1, 4, 1, 2);
    grid->addWidget(shown, 1, 6, 1, 2);
    grid->addWidget(table_, 2, 0, 1, 8);
    grid->addWidget(totalsLabel_, 3, 0, 1, 8);
    grid->addWidget(totalsList_, 4, 0, 1, 8);
    int column = 0;
    for (QPushButton* b : {found, print, save, apply, discard})
        grid->addWidget(b, 5, column++);
    grid->addWidget(close, 5, 7);
    grid->addWidget(status_, 6, 0, 1, 5);
    grid->addWidget(blindBox_, 6, 5, 1, 3);
    // The table gets four times the spare height that the totals list gets.
    grid->setRowStretch(2, 4);
    grid->setRowStretch(4, 1);
    resize(900, 600);
    prepareModelessWindow(*this);
    // Tab order follows the array, chaining each widget to the next.
    QWidget* order[] = {locationsBox_, list, shown, table_,  totalsList_, found,
                        print,         save, apply, discard, close,       blindBox_};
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
    // Closing only hides the window, so the kept count remains for continueKeptCount.
    connect(close, &QPushButton::clicked, this, [this] {
        mainWindow_.raise();
        this->close();
    });
    // Direct: each key is handled, to the end, in the order it came.
    connect(table_, &CountTable::typing, model_, &CountModel::setTyping);
    connect(table_, &CountTable::entered, this, &StockTakeWindow::entered);
    connect(table_, &CountTable::rubbedOut, this, &StockTakeWindow::rubbedOut);
    // setChecked in continueKeptCount and showCount's reading of the box both go through this
    // box's state.
    connect(blindBox_, &QCheckBox::toggled, this, &StockTakeWindow::setBlind);
    locationsBox_->setFocus();
    // Runs last, after every signal is connected.
    continueKeptCount();
}

StockTakeWindow::~StockTakeWindow() = default;

// A count left by a closed window or a crash is offered again; it goes only when the user says.
void StockTakeWindow::continueKeptCount() {
    const FileResult<std::optional<stocktake::Count>> kept =
        stocktake::readKeptCount(services_.install);
    // A read failure is told, and the window opens with no count.
    if (!kept.ok()) {
        services_.dialogs.inform(kept.error().message(), messagetitle::orbError());
        return;
    }
    // No kept count exists, so the window starts empty.
    if (!kept.value())
        return;
    const stocktake::Count& count = *kept.value();
    const QString question =
        QStringLiteral("Continue The Stock Take Of %1 (%2 Of %3 Lines Counted) ?")
            .arg(count.locations)
            .arg(count.lines.size() - uncounted(count))
            .arg(count.lines.size());
    // discardAsked runs only after No. A No followed by declining the discard falls through and
    // continues the count.
    if (services_.dialogs.message(question, Dialogs::Buttons::YesNo, messagetitle::info()) ==
            Dialogs::Answer::No &&
        discardAsked()) {
        // A FileStatus that holds a value is a failure, and it carries the message to tell.
        if (FileStatus gone = stocktake::discardKeptCount(services_.install))
            services_.dialogs.inform(gone->message(), messagetitle::orbError());
        return;
    }
    locationsBox_->setText(count.locations);
    blindBox_->setChecked(count.blind);
    model_->setCount(count);
    showTotals();
    // Where a fresh count puts it: the next scan is a figure, never more of the locations.
    table_->setFocus();
    toFirstUncounted();
}

// Yes throws the figures away: No is the default, so a stray Return keeps them.
bool StockTakeWindow::discardAsked() {
    return services_.dialogs.message(QStringLiteral("Discard The Figures Counted So Far ?"),
                                     Dialogs::Buttons::YesNoDefaultNo,
                                     messagetitle::info()) == Dialogs::Answer::Yes;
}

// It returns true without asking when no line has a figure, which includes an empty count.
bool StockTakeWindow::mayReplaceCount() {
    const stocktake::Count& count = model_->count();
    return uncounted(count) == count.lines.size() || discardAsked();
}

void StockTakeWindow::listLocations() {
    if (!mayReplaceCount())
        return;
    // Declared outside the scope so the result outlives the wait box.
    FileResult<stocktake::Listed> listed = stocktake::Listed{};
    {
        // The wait box shows only for the search and is gone before any message appears.
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        listed = stocktake::countOfLocations(record_, locationsBox_->text());
    }
    raise();
    activateWindow();
    if (!listed.ok()) {
        reportListingFailure(services_.dialogs, listed.error());
        return;
    }
    // When the locations text is refused, focus returns to the box with its text selected, so the
    // next typing replaces it.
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
    FileResult<stocktake::Count> listed = stocktake::countOfLines(record_, shownLines_());
    if (!listed.ok()) {
        reportListingFailure(services_.dialogs, listed.error());
        return;
    }
    showCount(QStringLiteral("The Stock Line List Shows No Lines"), std::move(listed).value());
}

void StockTakeWindow::showCount(const QString& emptyMessage, stocktake::Count count) {
    // An empty listing leaves the model's current count as it was.
    if (count.lines.isEmpty()) {
        services_.dialogs.inform(emptyMessage, messagetitle::info());
        locationsBox_->setFocus();
        return;
    }
    locationsBox_->setText(count.locations);
    // Blindness comes from the checkbox, not from the listed count.
    count.blind = blindBox_->isChecked();
    model_->setCount(std::move(count));
    // Writing at once replaces any count kept before.
    keep();
    showTotals();
    tell({}, false);
    table_->setFocus();
    toFirstUncounted();
}

// The figure a user types or scans next: the first line not counted yet, else the first.
void StockTakeWindow::toFirstUncounted() {
    const QList<stocktake::CountLine>& lines = model_->count().lines;
    const auto first = std::find_if(lines.begin(), lines.end(), [](const stocktake::CountLine& l) {
        return l.counted.isEmpty();
    });
    // When every line is counted it goes to the first row. With no rows, toRow does nothing.
    toRow(first == lines.end() ? 0 : int(first - lines.begin()));
}

void StockTakeWindow::toRow(int row) {
    // A row past the end, as after the last line's figure, leaves the current cell where it is.
    if (row < model_->rowCount())
        table_->setCurrentIndex(model_->index(row, CountModel::Counted));
}

// A figure for the line, or a scan of a location, batch or stock code that moves to its line. A
// refusal is told in the window, not in a message box: a box would take the next scan's Return
// and lose its figure.
void StockTakeWindow::entered(int row, const QString& text) {
    // A bare Return moves on to the next line without changing any figure.
    if (text.isEmpty()) {
        toRow(row + 1);
        return;
    }
    // Text accepted as a figure is stored. Other text is tried as a scan, and the figure refusal
    // is only shown if no line matches.
    const std::optional<QString> refusal = stocktake::refusalOfCountedFigure(text);
    if (!refusal) {
        // An applied line keeps its figure.
        if (model_->count().lines[row].applied) {
            tell(QStringLiteral("This Line Is Applied; Its Figure Stands"), true);
            return;
        }
        model_->setFigure(row, text);
        keep();
        showTotals();
        tell({}, false);
        toRow(row + 1);
        return;
    }
    // The search starts at the current row, so a text naming this line keeps it current.
    const int scanned = model_->lineScanned(text, row);
    if (scanned < 0) {
        // The refusal reads as "<refusal>: <text>", so the user sees what was taken in.
        tell(QStringLiteral("%1: %2").arg(*refusal, text), true);
        return;
    }
    toRow(scanned);
    // Only the first 32 characters of the line's row text are shown.
    tell(QStringLiteral("Counting %1")
             .arg(stocktake::rowOf(model_->count().lines[scanned]).left(32).trimmed()),
         false);
}

void StockTakeWindow::rubbedOut(int row) {
    // Delete on an applied line or a line without a figure changes nothing and writes nothing.
    if (model_->count().lines[row].applied || model_->count().lines[row].counted.isEmpty())
        return;
    model_->setFigure(row, {});
    keep();
    showTotals();
}

void StockTakeWindow::setBlind(bool blind) {
    // The count is written only when blindness really changes, but the columns and totals are set
    // every time.
    if (model_->count().blind != blind) {
        model_->setBlind(blind);
        keep();
    }
    table_->setColumnHidden(CountModel::Expected, blind);
    table_->setColumnHidden(CountModel::Difference, blind);
    totalsLabel_->setVisible(!blind);
    totalsList_->setVisible(!blind);
}

void StockTakeWindow::tell(const QString& status, bool refusal) {
    status_->setText(status);
    // Refusals show in red, and other status text shows in plain bold.
    status_->setStyleSheet(refusal ? QStringLiteral("font-weight: bold; color: #c00000")
                                   : QStringLiteral("font-weight: bold"));
}

void StockTakeWindow::keep() {
    // After one failure, further failures stay silent until a keep succeeds, which clears the flag
    // so the next failure is told again.
    const FileStatus kept = stocktake::keepCount(services_.install, model_->count());
    // Told once, not at every figure: the count on screen stands all the same.
    if (kept && !keepFailed_)
        services_.dialogs.inform(
            kept->message() + QStringLiteral("\r\nThe Count Is Not Kept If ORB Closes"),
            messagetitle::orbError());
    keepFailed_ = kept.has_value();
}

void StockTakeWindow::showTotals() {
    // The heading is always the first row, even for an empty count.
    QStringList lines{stocktake::totalsHeading()};
    for (const stocktake::CodeTotal& total : stocktake::totalsByCode(model_->count()))
        lines.append(stocktake::rowOf(total));
    totals_->setStringList(lines);
}

void StockTakeWindow::addFoundLine() {
    // Working on a copy leaves the model untouched when the user cancels or the line is refused.
    stocktake::Count count = model_->count();
    const std::optional<int> row = askAndAddFoundLine(record_, services_.dialogs, count);
    if (!row)
        return;
    // With no recount list given, the existing recount marks stay.
    model_->replaceCount(std::move(count));
    keep();
    showTotals();
    toRow(*row);
    table_->setFocus();
}

void StockTakeWindow::printVariances() {
    sendToPrinter(services_.printer, services_.dialogs,
                  stocktake::varianceSheet(model_->count(), services_.clock.today()));
}

void StockTakeWindow::saveVariances() {
    saveList(stocktables::stockTake(model_->count()), record_.dataFolderPath(), services_.dialogs,
             services_.clock);
}

void StockTakeWindow::applyCorrections() {
    // A view-only workstation is refused before anything is applied.
    if (refusedInViewOnlyMode(state_, services_.dialogs))
        return;
    // The leading :: calls the free function from applycorrections.h, not this member.
    std::optional<AppliedCount> applied = ::applyCorrections(record_, services_, model_->count());
    if (!applied)
        return;
    raise();
    activateWindow();
    // The lines returned for recount are marked on top of any marks already set.
    model_->replaceCount(std::move(applied->count), applied->recount);
    keep();
    showTotals();
    table_->setFocus();
    toFirstUncounted();
    // The message comes after the table is refreshed, so it appears over the updated count.
    services_.dialogs.inform(applied->message, applied->title);
}

void StockTakeWindow::discardCount() {
    // An empty count has nothing to discard, so it does not ask.
    if (model_->rowCount() == 0 || !discardAsked())
        return;
    // A failure to remove the kept file is told, but the screen is cleared all the same.
    if (FileStatus gone = stocktake::discardKeptCount(services_.install))
        services_.dialogs.inform(gone->message(), messagetitle::orbError());
    model_->setCount({});
    showTotals();
    tell({}, false);
    locationsBox_->clear();
    locationsBox_->setFocus();
}
