#include "gui/setup/datapathsetupdialog.h"

#include "core/sys/filesystem.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"
#include "support/widgets.h"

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
    auto* sorted = qobject_cast<QSortFilterProxyModel*>(tree.model());
    EXPECT_TRUE(sorted);
    auto* folders = sorted ? qobject_cast<QFileSystemModel*>(sorted->sourceModel()) : nullptr;
    EXPECT_TRUE(folders);
    return folders ? sorted->mapFromSource(folders->index(folder)) : QModelIndex();
}

TEST(DataPathSetupDialog, ShowsItsCaptionsAndStartsAtTheCurrentFolder) {
    TempHome home;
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
    for (int i = 0; i < texts.size(); ++i) {
        const QLabel& label = child<QLabel>(setup, names[i]);
        EXPECT_EQ(label.text(), texts[i]);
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
    const QString folder = home.path(QStringLiteral("server share"));
    ASSERT_FALSE(filesystem::makeFolderPath(folder));
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    QTreeView& tree = child<QTreeView>(setup, "folderTree");
    tree.setCurrentIndex(indexOf(tree, folder));
    EXPECT_EQ(setup.destinationPath(), folder + u'/');
    tree.setCurrentIndex(indexOf(tree, QStringLiteral("/")));
    EXPECT_EQ(setup.destinationPath(), QStringLiteral("/"));
}

// In the file system's order a user would hunt for the folder.
TEST(DataPathSetupDialog, ListsTheFoldersByNameWithoutRegardToCase) {
    TempHome home;
    const QString parent = home.path(QStringLiteral("shares"));
    for (const char* name : {"banana", "Cherry", "apricot", "Apple", "bAnk"})
        ASSERT_FALSE(filesystem::makeFolderPath(parent + u'/' + QString::fromLatin1(name)));
    QDir::setCurrent(parent);
    ScriptedDialogs dialogs;
    DataPathSetupDialog setup(dialogs, home.install());
    QTreeView& tree = child<QTreeView>(setup, "folderTree");
    const QStringList sorted = {QStringLiteral("Apple"), QStringLiteral("apricot"), QStringLiteral("banana"),
                                QStringLiteral("bAnk"), QStringLiteral("Cherry")};
    const QSet<QString> names(sorted.begin(), sorted.end());
    QStringList shown;
    for (int wait = 0; wait < 500 && QSet<QString>(shown.begin(), shown.end()) != names; ++wait) {
        QTest::qWait(10);  // the folders are read in the background
        // Looked up after every wait: the sorting model renews its indexes as folders come in.
        const QModelIndex shares = indexOf(tree, parent);
        ASSERT_TRUE(shares.isValid());
        if (tree.model()->canFetchMore(shares))
            tree.model()->fetchMore(shares);
        shown.clear();
        for (int row = 0; row < tree.model()->rowCount(shares); ++row)
            shown.append(tree.model()->index(row, 0, shares).data().toString());
    }
    EXPECT_EQ(shown, sorted);
}

}  // namespace
