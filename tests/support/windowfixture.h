#pragma once

#include "gui/window/mainwindow.h"
#include "support/fixedclock.h"
#include "support/recordingdesktop.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"

#include <QString>

#include <gtest/gtest.h>

class QLineEdit;
class SortedListBox;

// A set-up workstation with its main window and every command wired, driven with scripted
// dialogs, a recording printer and a clock that stands still.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;

    void press(const char* button);
    QLineEdit& box(const char* name);
    SortedListBox& list(const char* name);
    // Opens a list's context menu by the keyboard (the Menu key, or Shift+F10) and picks the
    // entry as a user would: moving onto it and pressing Return.
    void chooseFromContextMenu(const char* listName, const QString& entry,
                               Qt::Key key = Qt::Key_Menu,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types into a box key by key, as a user would.
    void type(const char* boxName, const QString& text);

    QString dataFile(const QString& name) const;
    QString dataFolder() const;

    TempHome home;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FixedClock clock;
    RecordingDesktop desktop;
    MainWindow window;
};
