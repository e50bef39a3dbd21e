/*
 * Handles the picking list's own buttons, acting on the shared SortedListBox: adding a free text
 * line, clearing the list, printing it under a line of details, and saving it. Each acts on the
 * list directly; the stock code box only gets the focus back.
 */
#include "gui/log/pickinglist.h"

#include "core/ports/dialogs.h"
#include "core/printouts/pickingsheet.h"
#include "core/printouts/sendtoprinter.h"
#include "core/sheets/stocktables.h"
#include "gui/sheets/savelist.h"
#include "gui/state/workstationstate.h"
#include "gui/widgets/sortedlistbox.h"

#include <QLineEdit>
#include <QPushButton>

PickingList::PickingList(const Controls& controls, WorkstationState& state, Services services,
                         QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.addTextLineButton, &QPushButton::clicked, this, &PickingList::addTextLine);
    connect(c.clearListButton, &QPushButton::clicked, this, &PickingList::clear);
    connect(c.printPickListButton, &QPushButton::clicked, this, &PickingList::print);
}

void PickingList::addTextLine() {
    const Controls& c = controls_;
    const QString text = services_.dialogs.input(QStringLiteral("Please Enter Your Text:"),
                                                 QStringLiteral("Add Text Line To Picking List"));
    // Nothing is added to the list for an empty answer.
    if (text.isEmpty()) {
        c.stockCodeBox->setFocus();
        return;
    }
    c.pickingList->addLine(pickingsheet::textLine(text));
}

void PickingList::clear() {
    const Controls& c = controls_;
    c.pickingList->clearLines();
    c.stockCodeBox->setFocus();
}

void PickingList::print() {
    // Search-pick ends as soon as printing is asked for, even if the details are then left empty.
    state_.setSearchPickActive(false);
    const QString details = services_.dialogs.input(QStringLiteral("Picking List Details:"),
                                                    QStringLiteral("Enter Details"));
    if (details.isEmpty())
        return;
    SortedListBox& list = *controls_.pickingList;
    // After a good print the last line is selected: with 3 lines, row 2. An empty list gets no
    // selection.
    if (sendToPrinter(services_.printer, services_.dialogs,
                      pickingsheet::build(details, list.lines())) &&
        list.count() > 0)
        list.setCurrentIndex(list.model()->index(list.count() - 1, 0));
}

void PickingList::save() {
    // Saved from the lines as listed, into the data folder of the workstation state.
    saveList(stocktables::pickingList(controls_.pickingList->lines()), state_.dataFolderPath(),
             services_.dialogs, services_.clock);
}
