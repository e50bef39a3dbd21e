#pragma once

#include "core/ports/services.h"

class MainWindow;

// Connects the main window's buttons, boxes and lists to the commands of each subsystem.
void wireCommands(MainWindow& window, const Services& services);
