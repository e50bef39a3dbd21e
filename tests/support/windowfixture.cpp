/*
 * Drives the main window as a user would. SetUp builds a temporary install under the home folder,
 * pins the workstation name, points the window at the data folder and wires every command to the
 * fixture's own dialogs, printer, clock and desktop. The helpers find widgets by object name,
 * aborting when one is missing, and send real mouse and key events through QTest.
 */
#include "support/windowfixture.h"

#include "gui/widgets/sortedlistbox.h"
#include "gui/window/commandwiring.h"
#include "support/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

void WindowFixture::SetUp() {
    home.setUp(home.path(QStringLiteral("site")));
    // Named as a site names its workstations, so every record's bytes are the same on any machine.
    writeBytes(home.install().workstationFile(), "PACK-1\r\n");
    window.state().setDataFolderPath(dataFolder());
    wireCommands(window, Services{dialogs, printer, clock, desktop, home.install()});
}

QString WindowFixture::dataFolder() const {
    return home.path(QStringLiteral("site/Data/"));
}

QString WindowFixture::dataFile(const QString& name) const {
    return dataFolder() + name;
}

void WindowFixture::press(const char* button) {
    QTest::mouseClick(&child<QPushButton>(window, button), Qt::LeftButton);
}

QLineEdit& WindowFixture::box(const char* name) {
    return child<QLineEdit>(window, name);
}

SortedListBox& WindowFixture::list(const char* name) {
    return child<SortedListBox>(window, name);
}

void WindowFixture::chooseFromContextMenu(const char* listName, const QString& entry, Qt::Key key,
                                          Qt::KeyboardModifiers modifiers) {
    SortedListBox& lines = list(listName);
    lines.setFocus();
    QTest::keyClick(&lines, key, modifiers);
    // The menu must already be the active popup once the key press returns; otherwise the
    // assertion ends the test.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu opened on " << listName;
    QAction* chosen = nullptr;
    // Where two entries share a text, the last one wins.
    for (QAction* action : menu->actions())
        if (action->text() == entry)
            chosen = action;
    ASSERT_NE(chosen, nullptr) << entry.toStdString();
    // The entry is chosen through the keyboard path rather than triggered directly.
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
}

void WindowFixture::type(const char* boxName, const QString& text) {
    QTest::keyClicks(&box(boxName), text);
}
