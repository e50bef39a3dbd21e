/*
 * Tests the data path setup dialog: its captions, a folder tree that fills the read-only
 * destination path, case-blind folder order, and the Database Server dialog reached from it. Each
 * test works in a temporary home with its install folder, and ScriptedDialogs answers the messages
 * and questions queued on it. DatabaseServerSetUp makes the install folder private, gives the
 * setup dialog a FakeServer's connection check and shows it. onDatabaseServer registers an action
 * for the modal server dialog before clicking the button that opens it, since that dialog has to
 * be handled while it is up. Tests then check the connection strings tried and the files left in
 * the install folder.
 */
#include "gui/setup/databaseserverdialog.h"
#include "gui/setup/datapathsetupdialog.h"

#include "core/settings/pathfile.h"
#include "core/sys/filesystem.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The tree's index of a folder: the tree shows the file system model through a sorting model.
QModelIndex indexOf(const QTreeView& tree, const QString& folder) {
    // EXPECT is used in place of ASSERT because this helper returns a value, so a different model
    // chain gives an invalid index and the caller's checks fail rather than crash.
    auto* sorted = qobject_cast<QSortFilterProxyModel*>(tree.model());
    EXPECT_TRUE(sorted);
    auto* folders = sorted ? qobject_cast<QFileSystemModel*>(sorted->sourceModel()) : nullptr;
    EXPECT_TRUE(folders);
    return folders ? sorted->mapFromSource(folders->index(folder)) : QModelIndex();
}

TEST(DataPathSetupDialog, ShowsItsCaptionsAndStartsAtTheCurrentFolder) {
    TempHome home;
    // The current folder at construction becomes the starting destination, with a slash added.
    QDir::setCurrent(home.path());
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("RADU2 Data Path Setup"));
    EXPECT_EQ(setup.size(), QSize(312, 386));
    const QStringList texts = {QStringLiteral("Please Select Where ORB Data Will Be Stored,"),
                               QStringLiteral("A Save Folder Called Data Will Be Created."),
                               QStringLiteral("If you plan to use ORB on multiple machines over"),
                               QStringLiteral("a network ensure the Data folder is held on the"),
                               QStringLiteral("servers global drive and that all machines running"),
                               QStringLiteral("ORB are set up to point to the same location.")};
    const char* names[] = {"selectLabel",   "createLabel",   "networkLabel1",
                           "networkLabel2", "networkLabel3", "networkLabel4"};
    for (int i = 0; i < texts.size(); ++i) {
        const QLabel& label = child<QLabel>(setup, names[i]);
        EXPECT_EQ(label.text(), texts[i]);
        EXPECT_TRUE(label.font().bold()) << names[i];
    }
    EXPECT_EQ(child<QLabel>(setup, "destinationLabel").text(), QStringLiteral("Destination Path"));
    EXPECT_EQ(child<QPushButton>(setup, "saveButton").text(),
              QStringLiteral("Save Path And Continue"));
    EXPECT_EQ(child<QPushButton>(setup, "exitButton").text(),
              QStringLiteral("Exit Without Saving Path"));
    EXPECT_EQ(setup.destinationPath(), home.path() + u'/');
    EXPECT_TRUE(child<QLineEdit>(setup, "pathBox").isReadOnly());
}

TEST(DataPathSetupDialog, AFolderChosenInTheTreeFillsThePathBoxWithATrailingSlash) {
    TempHome home;
    const QString folder = home.path(QStringLiteral("server share"));
    // A false result means no error, so the folder now exists before the dialog reads the tree.
    ASSERT_FALSE(filesystem::makeFolderPath(folder));
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    QTreeView& tree = child<QTreeView>(setup, "folderTree");
    tree.setCurrentIndex(indexOf(tree, folder));
    EXPECT_EQ(setup.destinationPath(), folder + u'/');
    // The root already ends in a slash, so no second one is added.
    tree.setCurrentIndex(indexOf(tree, QStringLiteral("/")));
    EXPECT_EQ(setup.destinationPath(), QStringLiteral("/"));
}

// In the file system's order a user would hunt for the folder.
TEST(DataPathSetupDialog, ListsTheFoldersByNameWithoutRegardToCase) {
    TempHome home;
    const QString parent = home.path(QStringLiteral("shares"));
    // The mixed case makes the order a real test: case-blind, Apple comes before apricot and
    // banana before bAnk, which a plain code-point order would not give.
    for (const char* name : {"banana", "Cherry", "apricot", "Apple", "bAnk"})
        ASSERT_FALSE(filesystem::makeFolderPath(parent + u'/' + QString::fromLatin1(name)));
    // Making shares the current folder makes it the dialog's starting folder.
    QDir::setCurrent(parent);
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    QTreeView& tree = child<QTreeView>(setup, "folderTree");
    const QStringList sorted = {QStringLiteral("Apple"), QStringLiteral("apricot"),
                                QStringLiteral("banana"), QStringLiteral("bAnk"),
                                QStringLiteral("Cherry")};
    const QSet<QString> names(sorted.begin(), sorted.end());
    QStringList shown;
    // Polls up to 500 times at 10 ms each. The stop test compares sets, so it ends once all five
    // names are present whatever their order, and the order check below still means something.
    for (int wait = 0; wait < 500 && QSet<QString>(shown.begin(), shown.end()) != names; ++wait) {
        QTest::qWait(10);  // the folders are read in the background
        // Looked up after every wait: the sorting model renews its indexes as folders come in.
        const QModelIndex shares = indexOf(tree, parent);
        ASSERT_TRUE(shares.isValid());
        // fetchMore asks the file system model to start reading the folder's children if it has
        // not done so yet.
        if (tree.model()->canFetchMore(shares))
            tree.model()->fetchMore(shares);
        shown.clear();
        for (int row = 0; row < tree.model()->rowCount(shares); ++row)
            shown.append(tree.model()->index(row, 0, shares).data().toString());
    }
    EXPECT_EQ(shown, sorted);
}

// Titles and question text shared by the server tests.
const QString kOrbInfo = QStringLiteral("ORB Info");
const QString kFullAccess = QStringLiteral("Allow This Workstation Full Access ?");
const QString kFullOrView = QStringLiteral("Full or View Mode");

// A server that takes every connection but those whose connection string holds `refusing`, and
// keeps the connection strings it was tried with.
struct FakeServer {
    QString refusing;
    QStringList tried;

    // The returned check holds this pointer, so the FakeServer must outlive the dialog it is
    // handed to. A connection that is taken returns nullopt; a refused one returns an error naming
    // the database and host.
    ConnectionCheck check() {
        return [this](const QString& connection) -> FileStatus {
            tried.append(connection);
            // An empty refusing string means every connection is taken.
            if (refusing.isEmpty() || !connection.contains(refusing))
                return std::nullopt;
            return FileError::other(QStringLiteral("database stock on db1"),
                                    QStringLiteral("connect to"),
                                    QStringLiteral("FATAL:  password authentication failed"));
        };
    }
};

class DatabaseServerSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        // A false result means the install folder was made private without error.
        ASSERT_FALSE(install.makePrivate());
        setup.setConnectionCheck(server.check());
        // The setup is shown so that the visibility and focus checks reflect a real window.
        setup.show();
    }

    static QLineEdit& box(DatabaseServerDialog& dialog, const char* name) {
        return child<QLineEdit>(dialog, name);
    }

    static void fill(DatabaseServerDialog& dialog, const QString& host, const QString& port,
                     const QString& database, const QString& user, const QString& viewUser = {}) {
        box(dialog, "hostBox").setText(host);
        box(dialog, "portBox").setText(port);
        box(dialog, "databaseBox").setText(database);
        box(dialog, "userBox").setText(user);
        // The view user defaults to empty, so a fill without one clears that box.
        box(dialog, "viewUserBox").setText(viewUser);
    }

    static void connectAndContinue(DatabaseServerDialog& dialog) {
        QTest::mouseClick(&child<QPushButton>(dialog, "connectButton"), Qt::LeftButton);
    }

    // Presses "Database Server..." and acts on the database server dialog while it is up; the
    // dialog is closed afterwards where `act` left it open.
    void onDatabaseServer(std::function<void(DatabaseServerDialog&)> act) {
        // After act returns, a dialog that is still open is rejected, so the modal call inside the
        // setup returns and the test can go on.
        whenModalShows<DatabaseServerDialog>([act](DatabaseServerDialog& dialog) {
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        QTest::mouseClick(&child<QPushButton>(setup, "databaseButton"), Qt::LeftButton);
    }

    QStringList installFiles() const { return folderEntries(install.path()); }

    TempHome home;
    InstallFolder install = home.install();
    ScriptedDialogs dialogs;
    FakeServer server;
    // Members are built in declaration order, so setup is built after the home, install folder,
    // dialogs and server it uses, and destroyed before them.
    DataPathSetupDialog setup{dialogs, install};
};

TEST_F(DatabaseServerSetUp, OffersItsBoxesWithAServersDefaults) {
    const QPushButton& button = child<QPushButton>(setup, "databaseButton");
    EXPECT_EQ(button.text(), QStringLiteral("Database Server..."));
    // In the room beside "Destination Path", over no other control.
    for (const QWidget* control : setup.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == &button)
            continue;
        EXPECT_FALSE(control->geometry().intersects(button.geometry()))
            << control->objectName().toStdString();
    }
    onDatabaseServer([](DatabaseServerDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ORB V2.0 Database Server"));
        const std::pair<const char*, const char*> labels[] = {{"hostLabel", "Host"},
                                                              {"portLabel", "Port"},
                                                              {"databaseLabel", "Database"},
                                                              {"userLabel", "User"},
                                                              {"viewUserLabel", "View Only User"},
                                                              {"tlsLabel", "TLS"}};
        for (const auto& [name, text] : labels)
            EXPECT_EQ(child<QLabel>(dialog, name).text(), QString::fromLatin1(text));
        // 5432 is the PostgreSQL default port, and the TLS choices are libpq sslmode values with
        // prefer as the default.
        EXPECT_EQ(box(dialog, "portBox").text(), QStringLiteral("5432"));
        QComboBox& tls = child<QComboBox>(dialog, "tlsChoice");
        QStringList modes;
        for (int i = 0; i < tls.count(); ++i)
            modes.append(tls.itemText(i));
        EXPECT_EQ(modes, (QStringList{QStringLiteral("prefer"), QStringLiteral("require"),
                                      QStringLiteral("verify-full")}));
        EXPECT_EQ(tls.currentText(), QStringLiteral("prefer"));
        EXPECT_EQ(child<QPushButton>(dialog, "connectButton").text(),
                  QStringLiteral("Connect And Continue"));
        EXPECT_EQ(child<QPushButton>(dialog, "cancelButton").text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.focusWidget(), &box(dialog, "hostBox"));
        QTest::mouseClick(&child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(setup.isVisible()) << "Cancel goes back to the choice of a folder";
    EXPECT_EQ(installFiles(), QStringList());
    EXPECT_TRUE(server.tried.isEmpty());
}

// Each box refused names what is wrong and takes the keyboard to it; nothing is tried or written.
TEST_F(DatabaseServerSetUp, RefusesABoxItNeedsAndPutsTheKeyboardInIt) {
    // One message is queued for each refused attempt below, in the same order. 65536 and an empty
    // port both fail the range check, and a database name of only blanks counts as empty.
    dialogs.expectMessage(QStringLiteral("The Port Must Be A Number From 1 To 65535"), kOrbInfo)
        .expectMessage(QStringLiteral("The Port Must Be A Number From 1 To 65535"), kOrbInfo)
        .expectMessage(QStringLiteral("Please Enter The Database Name"), kOrbInfo)
        .expectMessage(QStringLiteral("Please Enter The User Name"), kOrbInfo);
    onDatabaseServer([](DatabaseServerDialog& dialog) {
        const struct {
            const char* port;
            const char* database;
            const char* user;
            const char* focus;
        } refused[] = {{"65536", "stock", "orb", "portBox"},
                       {"", "stock", "orb", "portBox"},
                       {"5432", "  ", "orb", "databaseBox"},
                       {"5432", "stock", "", "userBox"}};
        for (const auto& typed : refused) {
            fill(dialog, QStringLiteral("db1"), QString::fromLatin1(typed.port),
                 QString::fromLatin1(typed.database), QString::fromLatin1(typed.user));
            // The keyboard is put back in the host box before each click, so the focus check sees
            // the dialog move it.
            box(dialog, "hostBox").setFocus();
            connectAndContinue(dialog);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), &box(dialog, typed.focus)) << typed.focus;
        }
    });
    EXPECT_TRUE(server.tried.isEmpty());
    EXPECT_EQ(installFiles(), QStringList());
}

// A server that refuses the view-only role leaves the dialog open with nothing kept; once both
// roles connect, the server is kept in place of a path and the set-up ends as it does for a folder.
TEST_F(DatabaseServerSetUp, KeepsAServerOnlyOnceEachRoleConnectsThenAsksForTheMode) {
    // Only the view-only connection string holds this user, so the full access role connects and
    // the view-only one is refused.
    server.refusing = QStringLiteral("user='orb_view'");
    dialogs
        .expectMessage(
            QStringLiteral(
                "Cannot connect to \"database stock on db1\": FATAL:  password authentication "
                "failed"),
            kOrbInfo)
        .expectQuestion(kFullAccess, kFullOrView, Dialogs::Answer::No);
    onDatabaseServer([this](DatabaseServerDialog& dialog) {
        // A tab pasted in and blanks at the ends never reach the server or the file.
        fill(dialog, QStringLiteral(" db\t1 "), QStringLiteral("5433"), QStringLiteral("stock"),
             QStringLiteral("orb"), QStringLiteral("orb_view"));
        child<QComboBox>(dialog, "tlsChoice").setCurrentText(QStringLiteral("verify-full"));
        // The first attempt tries both roles. Because the view-only one is refused, nothing is
        // written and the keyboard goes back to the host box.
        connectAndContinue(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), &box(dialog, "hostBox"));
        EXPECT_EQ(installFiles(), QStringList()) << "a server that did not connect is not kept";

        server.refusing.clear();
        connectAndContinue(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    // The typed host " db\t1 " reaches the server as db1. Every value is quoted, and the view-only
    // string differs only in its user and an added read-only transaction option.
    const QString asFullAccess = QStringLiteral(
        "host='db1' port='5433' dbname='stock' user='orb' sslmode='verify-full' "
        "connect_timeout='10'");
    QString asViewOnly = asFullAccess;
    asViewOnly.replace(QStringLiteral("user='orb'"), QStringLiteral("user='orb_view'"));
    asViewOnly += QStringLiteral(" options='-c default_transaction_read_only=on'");
    // Four tries: both roles on the refused attempt and both again on the accepted one, full
    // access first each time.
    EXPECT_EQ(server.tried, (QStringList{asFullAccess, asViewOnly, asFullAccess, asViewOnly}));
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    // The kept server adds data2 and the database file beside data1. The file stores the values
    // unquoted, one per CRLF-ended line, with the view user under its own key and no options
    // entry.
    EXPECT_EQ(installFiles(), (QStringList{QStringLiteral("data1"), QStringLiteral("data2"),
                                           QStringLiteral("database")}));
    EXPECT_EQ(
        fileBytes(install.databaseFile()),
        QByteArray("host=db1\r\nport=5433\r\ndbname=stock\r\nuser=orb\r\nviewuser=orb_view\r\n"
                   "sslmode=verify-full\r\nconnect_timeout=10\r\n"));
    EXPECT_TRUE(isSetUp(install));
}

// The program must be given a way to reach a server: until then none passes for reached.
TEST_F(DatabaseServerSetUp, WithoutDatabaseSupportNoServerIsKept) {
    // This second setup dialog gets no connection check, so every server is refused with "No
    // database support". The empty host is left out of the connection string.
    DataPathSetupDialog unwired(dialogs, install);
    unwired.show();
    dialogs.expectMessage(
        QStringLiteral("Cannot connect to \"port='5432' dbname='stock' user='orb' sslmode='prefer' "
                       "connect_timeout='10'\": No database support"),
        kOrbInfo);
    // The modal action is registered here directly, because onDatabaseServer clicks the fixture's
    // own setup and not this one.
    whenModalShows<DatabaseServerDialog>([](DatabaseServerDialog& dialog) {
        fill(dialog, {}, QStringLiteral("5432"), QStringLiteral("stock"), QStringLiteral("orb"));
        connectAndContinue(dialog);
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    QTest::mouseClick(&child<QPushButton>(unwired, "databaseButton"), Qt::LeftButton);
    EXPECT_EQ(installFiles(), QStringList());
    EXPECT_TRUE(unwired.isVisible());
}

// As a failure after the path file is written removes it, so the next start runs the set-up again.
TEST_F(DatabaseServerSetUp, AFailureAfterTheServerIsKeptRemovesItAndEndsTheSetUp) {
    // A folder standing where the site file goes makes its write fail with "Is a directory".
    ASSERT_FALSE(filesystem::makeFolder(install.siteFile()));  // so the site file cannot be written
    dialogs
        .expectMessage(
            QStringLiteral("Cannot write \"%1\": Is a directory").arg(install.siteFile()),
            QStringLiteral("ORB Error"))
        .expectMessage(QStringLiteral("Database Settings Removed Due To Error"),
                       QStringLiteral("RADU2"));
    onDatabaseServer([](DatabaseServerDialog& dialog) {
        fill(dialog, QStringLiteral("db1"), QStringLiteral("5432"), QStringLiteral("stock"),
             QStringLiteral("orb"));
        connectAndContinue(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    // Both roles connected, so the failure comes after the server passed its checks.
    EXPECT_EQ(server.tried.size(), 2) << "as each role";
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_FALSE(setup.isVisible());
    // Only data1 is left: the database file written for the server is gone and data2 is not kept,
    // so isSetUp reports false.
    EXPECT_EQ(installFiles(), QStringList{QStringLiteral("data1")});
    EXPECT_FALSE(isSetUp(install));
}

}  // namespace
