#include "gui/log/pickinglist.h"

#include "gui/mainwindow/mainwindow.h"
#include "core/printouts/pickingsheet.h"
#include "core/platform/dialogs.h"
#include "core/printouts/sendtoprinter.h"
#include "ui_mainwindow.h"

PickingList::PickingList(MainWindow& window, Services services)
    : QObject(&window), window_(window), services_(std::move(services)) {
    Ui::MainWindow& c = window_.controls();
    connect(c.addTextLineButton, &QPushButton::clicked, this, &PickingList::addTextLine);
    connect(c.clearListButton, &QPushButton::clicked, this, &PickingList::clear);
    connect(c.printPickListButton, &QPushButton::clicked, this, &PickingList::print);
}

void PickingList::addTextLine() {
    Ui::MainWindow& c = window_.controls();
    const QString text = services_.dialogs.input(QStringLiteral("Please Enter Your Text:"),
                                                 QStringLiteral("Add Text Line To Picking List"));
    if (text.isEmpty()) {
        c.stockCodeBox->setFocus();
        return;
    }
    c.pickingList->addLine(pickingsheet::textLine(text));
}

void PickingList::clear() {
    Ui::MainWindow& c = window_.controls();
    c.pickingList->clearLines();
    c.stockCodeBox->setFocus();
}

void PickingList::print() {
    window_.state().setSearchPickActive(false);
    const QString details =
        services_.dialogs.input(QStringLiteral("Picking List Details:"), QStringLiteral("Enter Details"));
    if (details.isEmpty())
        return;
    SortedListBox& list = *window_.controls().pickingList;
    if (sendToPrinter(services_.printer, services_.dialogs, pickingsheet::build(details, list.lines())) &&
        list.count() > 0)
        list.setCurrentIndex(list.model()->index(list.count() - 1, 0));
}
