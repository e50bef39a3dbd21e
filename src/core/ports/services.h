#pragma once

#include "core/settings/installfolder.h"

class Clock;
class Desktop;
class Dialogs;
class Printer;

// What the windows need from outside: a person, a printer, the time, the desktop's handlers for
// files and addresses, and this workstation's own settings folder. The program hands in the real
// ones; tests hand in scripted ones.
struct Services {
    Dialogs& dialogs;
    Printer& printer;
    const Clock& clock;
    Desktop& desktop;
    InstallFolder install;
};
