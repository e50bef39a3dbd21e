/*
 * Prints the day's transaction log and, if the user answers yes, empties it. run works in a fixed
 * order: refusal on a view-only workstation, a printer check, reading the log, printing, the
 * question, then emptying. A step that stops returns before the log is touched. fail tells the
 * user why and then emits reportFailed.
 */
#include "gui/log/endofdayreport.h"

#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/printouts/logprintouts.h"
#include "core/printouts/sendtoprinter.h"
#include "gui/state/viewonlyrefusal.h"
#include "gui/state/workstationstate.h"

#include <QPushButton>

EndOfDayReport::EndOfDayReport(const Controls& controls, WorkstationState& state, Services services,
                               QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {
    connect(controls.printEndOfDayReportButton, &QPushButton::clicked, this, &EndOfDayReport::run);
}

void EndOfDayReport::run() {
    Dialogs& dialogs = services_.dialogs;
    if (refusedInViewOnlyMode(state_, dialogs))
        return;
    if (!printerIsReady(dialogs))
        return;
    // The log is read once; the same contents are printed and later passed to empty together with
    // today's date.
    const FileResult<transactionlog::Contents> log = transactionlog::read(state_.record());
    if (!log.ok())
        return fail(log.error());
    // The log is emptied only once the whole report has gone to the printer.
    if (!sendToPrinter(services_.printer, dialogs,
                       logprintouts::endOfDayReport(log.value().fields, services_.clock)))
        return;
    // Answering No keeps the log as it is, so it can be printed again.
    if (dialogs.message(QStringLiteral("Clear The End Of Day Report File"), Dialogs::Buttons::YesNo,
                        messagetitle::info()) == Dialogs::Answer::No)
        return;
    if (FileStatus failed =
            transactionlog::empty(state_.record(), log.value(), services_.clock.today()))
        fail(*failed);
}

// The picking list is kept: it is no part of the log.
void EndOfDayReport::fail(const FileError& error) {
    services_.dialogs.inform(transactionlog::failureMessage(error), messagetitle::orbInfo());
    Q_EMIT reportFailed();
}
