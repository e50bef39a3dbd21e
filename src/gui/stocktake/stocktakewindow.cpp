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

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QColor& face) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    buttonfaces::paint(*made, face);
    return made;
}

QFont bold(const QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

int uncounted(const stocktake::Count& count) {
    return int(std::count_if(count.lines.begin(), count.lines.end(),
                             [](const stocktake::CountLine& l) { return l.counted.isEmpty(); }));
}

// A list of lines short enough for a message box: the first of them, and how many more.
QString someLines(const QStringList& lines) {
    constexpr qsizetype kShown = 20;
    QString text = lines.mid(0, kShown).join(QStringLiteral("\r\n"));
    if (lines.size() > kShown)
        text += QStringLiteral("\r\n... And %1 More").arg(lines.size() - kShown);
    return text;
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
    table_->setEntryColumn(CountModel::Counted);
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
    status_->setFont(bold(*status_));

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
    instruction->setFont(bold(*instruction));
    auto* locationsLabel = new QLabel(QStringLiteral("&Locations"), this);
    locationsLabel->setBuddy(locationsBox_);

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
    grid->setRowStretch(2, 4);
    grid->setRowStretch(4, 1);
    resize(900, 600);
    prepareModelessWindow(*this);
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
    connect(close, &QPushButton::clicked, this, [this] {
        mainWindow_.raise();
        this->close();
    });
    // Direct: each key is handled, to the end, in the order it came.
    connect(table_, &CountTable::typing, model_, &CountModel::setTyping);
    connect(table_, &CountTable::entered, this, &StockTakeWindow::entered);
    connect(table_, &CountTable::rubbedOut, this, &StockTakeWindow::rubbedOut);
    connect(blindBox_, &QCheckBox::toggled, this, &StockTakeWindow::setBlind);
    locationsBox_->setFocus();
    continueKeptCount();
}

StockTakeWindow::~StockTakeWindow() = default;

// A count left by a closed window or a crash is offered again; it goes only when the user says.
void StockTakeWindow::continueKeptCount() {
    const FileResult<std::optional<stocktake::Count>> kept =
        stocktake::readKeptCount(services_.install);
    if (!kept.ok()) {
        services_.dialogs.inform(kept.error().message(), messagetitle::orbError());
        return;
    }
    if (!kept.value())
        return;
    const stocktake::Count& count = *kept.value();
    const QString question =
        QStringLiteral("Continue The Stock Take Of %1 (%2 Of %3 Lines Counted) ?")
            .arg(count.locations)
            .arg(count.lines.size() - uncounted(count))
            .arg(count.lines.size());
    if (services_.dialogs.message(question, Dialogs::Buttons::YesNo, messagetitle::info()) ==
            Dialogs::Answer::No &&
        discardAsked()) {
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

bool StockTakeWindow::mayReplaceCount() {
    const stocktake::Count& count = model_->count();
    return uncounted(count) == count.lines.size() || discardAsked();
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
    FileResult<stocktake::Count> listed = stocktake::countOfLines(folder_, shownLines_());
    if (!listed.ok()) {
        reportListingFailure(services_.dialogs, listed.error());
        return;
    }
    showCount(QStringLiteral("The Stock Line List Shows No Lines"), std::move(listed).value());
}

void StockTakeWindow::showCount(const QString& emptyMessage, stocktake::Count count) {
    if (count.lines.isEmpty()) {
        services_.dialogs.inform(emptyMessage, messagetitle::info());
        locationsBox_->setFocus();
        return;
    }
    locationsBox_->setText(count.locations);
    count.blind = blindBox_->isChecked();
    model_->setCount(std::move(count));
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
    toRow(first == lines.end() ? 0 : int(first - lines.begin()));
}

void StockTakeWindow::toRow(int row) {
    if (row < model_->rowCount())
        table_->setCurrentIndex(model_->index(row, CountModel::Counted));
}

// A figure for the line, or a scan of a location, batch or stock code that moves to its line. A
// refusal is told in the window, not in a message box: a box would take the next scan's Return
// and lose its figure.
void StockTakeWindow::entered(int row, const QString& text) {
    if (text.isEmpty()) {
        toRow(row + 1);
        return;
    }
    const std::optional<QString> refusal = stocktake::refusalOfCountedFigure(text);
    if (!refusal) {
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
    const int scanned = model_->lineScanned(text, row);
    if (scanned < 0) {
        tell(QStringLiteral("%1: %2").arg(*refusal, text), true);
        return;
    }
    toRow(scanned);
    tell(QStringLiteral("Counting %1")
             .arg(stocktake::rowOf(model_->count().lines[scanned]).left(32).trimmed()),
         false);
}

void StockTakeWindow::rubbedOut(int row) {
    if (model_->count().lines[row].applied || model_->count().lines[row].counted.isEmpty())
        return;
    model_->setFigure(row, {});
    keep();
    showTotals();
}

void StockTakeWindow::setBlind(bool blind) {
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
    status_->setStyleSheet(refusal ? QStringLiteral("color: #c00000") : QString());
}

void StockTakeWindow::keep() {
    const FileStatus kept = stocktake::keepCount(services_.install, model_->count());
    // Told once, not at every figure: the count on screen stands all the same.
    if (kept && !keepFailed_)
        services_.dialogs.inform(
            kept->message() + QStringLiteral("\r\nThe Count Is Not Kept If ORB Closes"),
            messagetitle::orbError());
    keepFailed_ = kept.has_value();
}

void StockTakeWindow::showTotals() {
    QStringList lines{stocktake::totalsHeading()};
    for (const stocktake::CodeTotal& total : stocktake::totalsByCode(model_->count()))
        lines.append(stocktake::rowOf(total));
    totals_->setStringList(lines);
}

void StockTakeWindow::addFoundLine() {
    const std::optional<FoundLine> found = askFoundLine(services_.dialogs);
    if (!found)
        return;
    stocktake::Count count = model_->count();
    const FileResult<std::optional<QString>> refusal =
        stocktake::addFoundLine(folder_, count, found->line, found->counted);
    if (!refusal.ok()) {
        reportListingFailure(services_.dialogs, refusal.error());
        return;
    }
    if (refusal.value()) {
        services_.dialogs.inform(*refusal.value(), messagetitle::info());
        return;
    }
    model_->replaceCount(std::move(count));
    keep();
    showTotals();
    const QList<stocktake::CountLine>& lines = model_->count().lines;
    for (int row = 0; row < lines.size(); ++row)
        if (lines[row].found == found->line && !lines[row].applied)
            toRow(row);
    table_->setFocus();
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
    const stocktake::Planned planned = stocktake::plannedCorrections(count);
    if (planned.total() == 0) {
        services_.dialogs.inform(QStringLiteral("There Is Nothing To Correct"),
                                 messagetitle::info());
        return;
    }
    if (services_.dialogs.message(
            QStringLiteral("Apply %1 Corrections To The Stock Files ?\r\n%2 Amended, %3 Amended To "
                           "Zero, %4 Found Lines Added")
                .arg(planned.total())
                .arg(planned.amended)
                .arg(planned.amendedToZero)
                .arg(planned.added),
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
        const std::unique_ptr<Progress> progress =
            services_.dialogs.progress(QStringLiteral("Applying Corrections......Please Wait."));
        report = stocktake::applyCount(
            folder_, count, services_.clock.timeOfDay(),
            [this](qsizetype line, stocktake::Mark mark, const QByteArray& after) {
                return stocktake::markKeptLine(services_.install, line, mark, after);
            },
            progress.get());
    }
    raise();
    activateWindow();
    // The lines whose files changed since they were listed are listed again where they stand,
    // to be counted again in place.
    QSet<QString> changedCodes;
    for (const QString& line : report.changedSinceCounted)
        changedCodes.insert(stocktake::codeKey(line));
    const FileResult<QStringList> listedAgain = stocktake::listAgain(folder_, count, changedCodes);
    model_->replaceCount(count, listedAgain.ok() ? listedAgain.value() : QStringList());
    keep();
    showTotals();
    table_->setFocus();
    toFirstUncounted();
    QString message = QStringLiteral("%1 Corrections Applied").arg(report.corrected);
    if (report.cancelled)
        message += QStringLiteral("\r\nCancelled: %1 Corrections Not Applied; Apply Again To Go On")
                       .arg(stocktake::plannedCorrections(count).total());
    if (!report.changedSinceCounted.isEmpty())
        message += QStringLiteral(
                       "\r\n%1 Lines Were Left As They Are, Changed Since They Were "
                       "Counted; Their Lines Are Listed Again As They Stand, To Be Counted Where "
                       "Marked RECOUNT:\r\n")
                       .arg(report.changedSinceCounted.size()) +
                   someLines(report.changedSinceCounted);
    const std::optional<FileError> failure =
        report.failure ? report.failure
                       : (!listedAgain.ok() ? std::optional(listedAgain.error()) : std::nullopt);
    if (failure)
        message += QStringLiteral("\r\n") + failure->message();
    services_.dialogs.inform(message, failure ? messagetitle::orbError() : messagetitle::info());
}

void StockTakeWindow::discardCount() {
    if (model_->rowCount() == 0 || !discardAsked())
        return;
    if (FileStatus gone = stocktake::discardKeptCount(services_.install))
        services_.dialogs.inform(gone->message(), messagetitle::orbError());
    model_->setCount({});
    showTotals();
    tell({}, false);
    locationsBox_->clear();
    locationsBox_->setFocus();
}
