#include "gui/log/eodviewer.h"
#include "gui/log/historyviewer.h"
#include "gui/reports/stocksheetoptionsdialog.h"
#include "gui/setup/databaseserverdialog.h"
#include "gui/setup/datapathsetupdialog.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The names a screen reader speaks for every control a user can reach with the keyboard or the
// mouse: a box is named by its label, a list or display by a name of its own.
QStringList unnamedControls(const QWidget& window) {
    QStringList unnamed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // A list's viewport and scroll bars are parts of the list (Qt names them "qt_..." or not
        // at all), spoken with it.
        const bool part = control->objectName().isEmpty() ||
                          control->objectName().startsWith(QStringLiteral("qt_"));
        if (control->focusPolicy() == Qt::NoFocus || part)
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(control->objectName());
    }
    return unnamed;
}

class AccessibleNames : public WindowFixture {
protected:
    Services services() { return {dialogs, printer, clock, desktop, home.install()}; }
};

TEST_F(AccessibleNames, EveryControlAUserCanReachHasOne) {
    EXPECT_EQ(unnamedControls(window), QStringList()) << "main window";
    EodViewer viewer(window.state().record(), window, services());
    EXPECT_EQ(unnamedControls(viewer), QStringList()) << "log viewer";
    HistoryViewer history(window.state().record(), services());
    EXPECT_EQ(unnamedControls(history), QStringList()) << "history";
    StockSheetOptionsDialog options(window.state().record(), window, services());
    EXPECT_EQ(unnamedControls(options), QStringList()) << "stock sheet options";
    DataPathSetupDialog setup(dialogs, home.install());
    EXPECT_EQ(unnamedControls(setup), QStringList()) << "data path set-up";
    DatabaseServerDialog server(dialogs, home.install(), {});
    EXPECT_EQ(unnamedControls(server), QStringList()) << "database server";
}

TEST_F(AccessibleNames, ABoxIsNamedByItsLabel) {
    for (const auto& [box, name] : {std::pair{"stockCodeBox", "Stock Code"},
                                    {"batchBox", "Batch"},
                                    {"descriptionBox", "Description"},
                                    {"quantityBox", "Quantity"},
                                    {"locationBox", "Location"}})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(
                      window.findChild<QLineEdit*>(QString::fromLatin1(box)))
                      ->text(QAccessible::Name),
                  QString::fromLatin1(name));
}

// A name read from the box's own text would say what was typed, not what the box is for. On
// Linux a choice is spoken by what is chosen, and its label reaches the screen reader as a
// relation, which must therefore be there.
TEST_F(AccessibleNames, TheDatabaseServersBoxesAreNamedByTheirLabels) {
    DatabaseServerDialog server(dialogs, home.install(), {});
    const auto accessible = [&server](const char* name) {
        return QAccessible::queryAccessibleInterface(
            server.findChild<QWidget*>(QString::fromLatin1(name)));
    };
    for (const auto& [box, name] : {std::pair{"hostBox", "Host"},
                                    {"portBox", "Port"},
                                    {"databaseBox", "Database"},
                                    {"userBox", "User"},
                                    {"viewUserBox", "View Only User"}})
        EXPECT_EQ(accessible(box)->text(QAccessible::Name), QString::fromLatin1(name));
    const auto labels = accessible("tlsChoice")->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), QStringLiteral("TLS"));
}

}  // namespace
