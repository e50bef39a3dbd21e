#pragma once

#include "core/ports/services.h"

#include <memory>

class MainWindow;

struct StartupOptions {
    int splashMilliseconds = 1500;
};

// What start-up ended with: the main window, shown and ready, or the exit code of a program that
// ends here (0 when the user chose to end it, 1 when start-up could not go on).
struct StartupResult {
    std::unique_ptr<MainWindow> window;
    int exitCode = 0;
};

// Shows the splash, runs the first-run set-up where the workstation has none, reads the settings,
// makes the data folder current and asks for the lock password, three attempts at most.
StartupResult startUp(const Services& services, const StartupOptions& options);
