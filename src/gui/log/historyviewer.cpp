/*
 * Builds the transaction history window in code and runs history::find over the record.
 * searchHistory matches the typed text between the two dates, and traceBatch matches one batch
 * from the earliest date to today. Both go through run, which reads under a wait box. Only on
 * success does run replace the kept query, the entries and both lists. print and save work from
 * that kept query and those entries, not from the boxes, so they output what was last found.
 */
#include "gui/log/historyviewer.h"

#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/printouts/logprintouts.h"
#include "core/printouts/sendtoprinter.h"
#include "core/record/stockrecord.h"
#include "core/sheets/logtables.h"
#include "core/text/shortlist.h"
#include "gui/sheets/savelist.h"
#include "gui/widgets/waitbox.h"
#include "gui/widgets/windowsetup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace {

// The default From date is today plus 1 minus this value, so the range holds this many days
// counting today: with today as day 100, From is day 11, and days 11 to 100 make 90.
constexpr int kDefaultDays = 90;

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setToolTip(tip);
    return made;
}

// Setup shared by both lists: read-only rows of uniform height, in a fixed-pitch font so the
// columns line up.
QListView* listView(QWidget* parent, const char* name, const QString& accessibleName,
                    QStringListModel* model) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(accessibleName);
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(fixedPitchListFont());
    return view;
}

// Shown as dd/MM/yyyy with a calendar popup; the date given is the starting value.
QDateEdit* dateBox(QWidget* parent, const char* name, const QDate& date) {
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    return box;
}

// The label's mnemonic moves the focus to the buddy box. The box takes the label's text, with '&'
// removed, as its accessible name: "Search &For" becomes "Search For".
QLabel* labelFor(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(u'&'));
    return label;
}

}  // namespace

HistoryViewer::HistoryViewer(StockRecord& record, Services services)
    : QWidget(nullptr, Qt::Window),
      record_(record),
      services_(std::move(services)),
      from_(dateBox(this, "fromDate", services_.clock.today().addDays(1 - kDefaultDays))),
      to_(dateBox(this, "toDate", services_.clock.today())),
      searchBox_(new QLineEdit(this)),
      results_(new QStringListModel(this)),
      totals_(new QStringListModel(this)) {
    setWindowTitle(QStringLiteral("ORB V2.0 Transaction History"));
    searchBox_->setObjectName(QStringLiteral("historySearchBox"));
    // Made in the body, not in the initialiser list, because resultList_ and totalsList_ are
    // declared before results_ and totals_ and would otherwise get models not yet made.
    resultList_ = listView(this, "historyList", QStringLiteral("Records Found"), results_);
    totalsList_ =
        listView(this, "totalsList", QStringLiteral("Totals By Stock Code And Batch"), totals_);
    auto* instruction = new QLabel(
        QStringLiteral(
            "Type A Stock Code, A Batch Or Any Text Of The Stock Line, Or Trace One Batch"),
        this);
    QFont bold = instruction->font();
    bold.setBold(true);
    instruction->setFont(bold);
    QPushButton* search =
        button(this, "searchHistoryButton", QStringLiteral("Search History"),
               QStringLiteral("Find The Records Between The Dates That Hold The Text"));
    QPushButton* trace =
        button(this, "traceBatchButton", QStringLiteral("Trace Batch"),
               QStringLiteral("Every Addition, Amendment And Issue Of The Batch, Oldest First"));
    QPushButton* print = button(this, "printButton", QStringLiteral("Print"),
                                QStringLiteral("Print The Records And Totals Shown"));
    QPushButton* save = button(this, "saveButton", QStringLiteral("Save..."),
                               QStringLiteral("Save The Records Found As A Spreadsheet"));
    QPushButton* close = button(this, "closeButton", QStringLiteral("Close"),
                                QStringLiteral("Return To The End Of Day File Viewer"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(instruction, 0, 0, 1, 6);
    grid->addWidget(labelFor(this, QStringLiteral("&From"), from_), 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(labelFor(this, QStringLiteral("&To"), to_), 1, 2);
    grid->addWidget(to_, 1, 3);
    grid->addWidget(labelFor(this, QStringLiteral("Search &For"), searchBox_), 2, 0);
    grid->addWidget(searchBox_, 2, 1, 1, 3);
    grid->addWidget(search, 2, 4);
    grid->addWidget(trace, 2, 5);
    grid->addWidget(resultList_, 3, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Totals For The Records Found"), this), 4, 0, 1, 6);
    grid->addWidget(totalsList_, 5, 0, 1, 6);
    grid->addWidget(print, 6, 0);
    grid->addWidget(save, 6, 1);
    grid->addWidget(close, 6, 5);
    // The records list takes three shares of spare height for each share the totals list takes.
    grid->setRowStretch(3, 3);
    grid->setRowStretch(5, 1);
    resize(760, 520);
    prepareModelessWindow(*this);
    setTabOrder(from_, to_);
    setTabOrder(to_, searchBox_);
    setTabOrder(searchBox_, search);
    setTabOrder(search, trace);
    setTabOrder(trace, resultList_);
    setTabOrder(resultList_, totalsList_);
    setTabOrder(totalsList_, print);
    setTabOrder(print, save);
    setTabOrder(save, close);
    searchBox_->setFocus();

    connect(search, &QPushButton::clicked, this, &HistoryViewer::searchHistory);
    connect(searchBox_, &QLineEdit::returnPressed, this, &HistoryViewer::searchHistory);
    connect(trace, &QPushButton::clicked, this, &HistoryViewer::traceBatch);
    connect(print, &QPushButton::clicked, this, &HistoryViewer::print);
    connect(save, &QPushButton::clicked, this, &HistoryViewer::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void HistoryViewer::searchHistory() {
    // Equal dates pass this check; only a From date later than the To date is refused.
    if (from_->date() > to_->date()) {
        services_.dialogs.inform(QStringLiteral("The From Date Is After The To Date"),
                                 messagetitle::info());
        from_->setFocus();
        return;
    }
    run({from_->date(), to_->date(), history::Query::Match::Text, searchBox_->text()});
}

// A batch is traced over every day there is, whatever the range shows.
void HistoryViewer::traceBatch() {
    // Trimmed, so spaces around the batch neither make it empty nor go into the match.
    const QString batch = searchBox_->text().trimmed();
    if (batch.isEmpty()) {
        services_.dialogs.inform(QStringLiteral("You Have Not Entered A Batch Number To Trace"),
                                 messagetitle::info());
        searchBox_->setFocus();
        return;
    }
    run({QDate(), services_.clock.today(), history::Query::Match::Batch, batch});
}

void HistoryViewer::run(const history::Query& query) {
    // Set beforehand because the result must outlive the block that holds the wait box.
    FileResult<history::Found> found = history::Found{};
    {
        WaitBox wait(QStringLiteral("Searching......Please Wait."));
        found = history::find(record_, query, services_.clock.today());
    }
    raise();
    activateWindow();
    if (!found.ok()) {
        // The log is read under the writer lock; another workstation's change holds it a moment.
        services_.dialogs.inform(transactionlog::failureMessage(found.error()),
                                 messagetitle::orbError());
        // On failure the previous query, records and totals stay shown, and print and save still
        // use them.
        return;
    }
    // Kept together with the entries, so print and save describe the same search as the lists do.
    shownQuery_ = query;
    shown_ = std::move(found.value().entries);
    results_->setStringList(history::linesOf(shown_));
    // The totals list always starts with its heading, even when nothing was found.
    totals_->setStringList(QStringList{history::totalsHeading()} + history::totalLines(shown_));
    // Unread parts come first: when there are problems, "No Records Found" is not shown, even if
    // the list is empty.
    if (!found.value().problems.isEmpty())
        services_.dialogs.inform(
            QStringLiteral(
                "Part Of The History Could Not Be Read, The Records Shown Leave It Out:\r\n") +
                shortlist::firstOf(found.value().problems),
            messagetitle::orbError());
    else if (shown_.isEmpty())
        services_.dialogs.inform(QStringLiteral("No Records Found"), messagetitle::info());
}

void HistoryViewer::print() {
    // Prints the last successful search, even if the dates or the text have been edited since.
    sendToPrinter(services_.printer, services_.dialogs,
                  logprintouts::transactionHistory(shownQuery_, shown_, services_.clock.today()));
}

void HistoryViewer::save() {
    // The match kind is passed with the entries, so the table knows whether they came from a text
    // search or a batch trace.
    saveList(logtables::history(shown_, shownQuery_.match), record_.dataFolderPath(),
             services_.dialogs, services_.clock);
}
