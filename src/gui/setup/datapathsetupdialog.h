#pragma once

#include "core/settings/databasesettings.h"
#include "core/settings/installfolder.h"

#include <QDialog>

#include <memory>

class Dialogs;
struct FileError;
class QFileSystemModel;
class QSortFilterProxyModel;

namespace Ui {
class DataPathSetupDialog;
}

// The first-run set-up: the user picks a folder, the dialog makes the shared data folder "Data"
// in it, records its path for this workstation, writes the default site settings and asks
// whether this workstation may change stock. Where the site keeps the record on a database server
// instead, "Database Server..." records that server in place of the path. Accepted means set up;
// rejected means the program is to end (the exit button, a failure, or the window's close box).
class DataPathSetupDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataPathSetupDialog)

public:
    DataPathSetupDialog(Dialogs& dialogs, InstallFolder install, QWidget* parent = nullptr);
    ~DataPathSetupDialog() override;

    // Opens `folder` in the folder tree, as a click on it would.
    void openFolder(const QString& folder);
    QModelIndex sortedIndexOf(const QString& folder) const;
    QString destinationPath() const;

    // How a database server is tried before it is kept. Until one is given every try fails with
    // "No database support", so no workstation is set up on a server nothing has reached.
    void setConnectionCheck(ConnectionCheck checkConnection);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scrollToChosenFolder();
    void folderOpened(const QModelIndex& index);
    void saveAndContinue();
    void chooseDatabaseServer();

    // What takes a set-up back, so that the next start runs it again: the removal of the settings
    // file that marks the workstation set up, and what the user is told of it.
    struct Undo {
        FileStatus (*remove)(const InstallFolder& install);
        QString told;
    };
    void finishSetUp(const Undo& undo);
    void failAndUndo(const FileError& error, const Undo& undo);

    std::unique_ptr<Ui::DataPathSetupDialog> ui_;
    QFileSystemModel* folders_;
    // The folders by name without regard to case, also those the model reads later.
    QSortFilterProxyModel* sortedFolders_;
    Dialogs& dialogs_;
    InstallFolder install_;
    ConnectionCheck checkConnection_;
};
