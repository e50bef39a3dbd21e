/*
 * Checks the data-path setup dialog, built over a TempHome install and ScriptedDialogs. The first
 * test reads its title, fixed size, bold captions, button texts and read-only path box, and checks
 * that it starts at the process's current folder. The second moves the folder tree's current index
 * and reads destinationPath(), which ends every chosen folder with one slash.
 */
#include "app/datapathsetupdialog.h"

#include "platform/filesystem.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"
#include "support/widgets.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

TEST(DataPathSetupDialog, ShowsItsCaptionsAndStartsAtTheCurrentFolder) {
    TempHome home;
    // The dialog's starting path comes from the current directory, so it is pointed at the
    // temporary home first; the check below expects that path with a slash added.
    QDir::setCurrent(home.path());
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("RADU2 Data Path Setup"));
    EXPECT_EQ(setup.size(), QSize(312, 386));
    const QStringList texts = {
        QStringLiteral("Please Select Where ORB Data Will Be Stored,"),
        QStringLiteral("A Save Folder Called Data Will Be Created."),
        QStringLiteral("If you plan to use ORB on multiple machines over"),
        QStringLiteral("a network ensure the Data folder is held on the"),
        QStringLiteral("servers global drive and that all machines running"),
        QStringLiteral("ORB are set up to point to the same location.")};
    const char* names[] = {"selectLabel",   "createLabel",   "networkLabel1",
                           "networkLabel2", "networkLabel3", "networkLabel4"};
    // Texts and object names pair by index, six of each, so the two lists must stay in the same
    // order.
    for (int i = 0; i < texts.size(); ++i) {
        const QLabel& label = child<QLabel>(setup, names[i]);
        EXPECT_EQ(label.text(), texts[i]);
        // Streaming the name tags a failed bold check with the label it came from, since the loop
        // would otherwise give no hint.
        EXPECT_TRUE(label.font().bold()) << names[i];
    }
    EXPECT_EQ(child<QLabel>(setup, "destinationLabel").text(), QStringLiteral("Destination Path"));
    EXPECT_EQ(child<QPushButton>(setup, "saveButton").text(), QStringLiteral("Save Path And Continue"));
    EXPECT_EQ(child<QPushButton>(setup, "exitButton").text(), QStringLiteral("Exit Without Saving Path"));
    EXPECT_EQ(setup.destinationPath(), home.path() + u'/');
    EXPECT_TRUE(child<QLineEdit>(setup, "pathBox").isReadOnly());
}

TEST(DataPathSetupDialog, AFolderChosenInTheTreeFillsThePathBoxWithATrailingSlash) {
    TempHome home;
    // A folder name with a space, so the path is used as it stands.
    const QString folder = home.path(QStringLiteral("server share"));
    // makeFolderPath reports success with a false result here, so the folder must exist before the
    // dialog's tree is built.
    ASSERT_FALSE(filesystem::makeFolderPath(folder));
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    QTreeView& tree = child<QTreeView>(setup, "folderTree");
    auto* folders = qobject_cast<QFileSystemModel*>(tree.model());
    ASSERT_TRUE(folders);
    tree.setCurrentIndex(folders->index(folder));
    EXPECT_EQ(setup.destinationPath(), folder + u'/');
    // The root already ends in a slash, so no second one is added: "/" stays "/", while "…/server
    // share" gains one.
    tree.setCurrentIndex(folders->index(QStringLiteral("/")));
    EXPECT_EQ(setup.destinationPath(), QStringLiteral("/"));
}

}  // namespace
