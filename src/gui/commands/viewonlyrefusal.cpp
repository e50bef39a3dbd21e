/*
 * Refuses a command on a view-only workstation by telling the user `message` and returning true;
 * otherwise it returns false silently.
 */
#include "gui/commands/viewonlyrefusal.h"

#include "gui/commands/workstationstate.h"
#include "core/platform/dialogs.h"

bool refusedInViewOnlyMode(const WorkstationState& state, Dialogs& dialogs,
                           const QString& message) {
    if (state.mode() != WorkstationState::Mode::ViewOnly)
        return false;
    dialogs.inform(message, messagetitle::info());
    return true;
}
