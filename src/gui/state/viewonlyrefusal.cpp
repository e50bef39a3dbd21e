/*
 * Only on a view-only workstation does it show the message and return true; otherwise it returns
 * false silently.
 */
#include "gui/state/viewonlyrefusal.h"

#include "core/ports/dialogs.h"
#include "gui/state/workstationstate.h"

bool refusedInViewOnlyMode(const WorkstationState& state, Dialogs& dialogs,
                           const QString& message) {
    if (state.mode() != WorkstationState::Mode::ViewOnly)
        return false;
    dialogs.inform(message, messagetitle::info());
    return true;
}
