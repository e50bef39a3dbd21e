#pragma once

#include "core/settings/databasesettings.h"
#include "core/settings/installfolder.h"

#include <QDialog>

#include <memory>

class Dialogs;
class QWidget;

namespace Ui {
class DatabaseServerDialog;
}

// "ORB V2.0 Database Server": the set-up of a workstation whose site keeps the stock record on a
// PostgreSQL server. "Connect And Continue" checks the boxes, tries a connection as each role
// given and, once both connect, keeps the settings for this workstation: accepted means they are
// kept. A box refused or a connection that fails leaves the dialog open with nothing written.
class DatabaseServerDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatabaseServerDialog)

public:
    DatabaseServerDialog(Dialogs& dialogs, InstallFolder install, ConnectionCheck checkConnection,
                         QWidget* parent = nullptr);
    ~DatabaseServerDialog() override;

    void connectAndContinue();

private:
    // The settings the boxes give, or nothing once the user has been told which box to fill in.
    std::optional<DatabaseSettings> settingsTyped();
    void refuse(const QString& message, QWidget& box);

    std::unique_ptr<Ui::DatabaseServerDialog> ui_;
    Dialogs& dialogs_;
    InstallFolder install_;
    ConnectionCheck checkConnection_;
};
