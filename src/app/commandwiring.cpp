#include "app/commandwiring.h"

#include "app/mainwindow.h"
#include "app/workstationcommands.h"

void wireCommands(MainWindow& window, const Services& services) {
    // Parented by the window, so they live exactly as long as it does.
    new WorkstationCommands(window, services);
}
