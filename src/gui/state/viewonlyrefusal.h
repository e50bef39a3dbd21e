#pragma once

#include <QString>

class Dialogs;
class WorkstationState;

// Commands that change the data folder, or read the whole of it, belong to full-access
// workstations. On a view-only one this tells the user so; it returns whether the command must
// stop there.
bool refusedInViewOnlyMode(
    const WorkstationState& state, Dialogs& dialogs,
    const QString& message = QStringLiteral("This Workstation Is In View Only Mode"));
