#include "gui/setup/databaseserverdialog.h"

#include "core/ports/dialogs.h"

#include <QAbstractItemView>
#include "gui/stock/controlcharacterstripper.h"
#include "gui/widgets/centre.h"
#include "ui_databaseserverdialog.h"

namespace {

// A server that does not answer is told within seconds, rather than when the system gives up on
// it minutes later with the window standing still meanwhile; start-up waits no longer either.
const QString kConnectTimeoutSeconds = QStringLiteral("10");

}  // namespace

DatabaseServerDialog::DatabaseServerDialog(Dialogs& dialogs, InstallFolder install,
                                           ConnectionCheck checkConnection, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::DatabaseServerDialog>()),
      dialogs_(dialogs),
      install_(std::move(install)),
      checkConnection_(std::move(checkConnection)) {
    ui_->setupUi(this);
    setFixedSize(size());
    // The box is named by its label; the list it drops down is a control of its own to a screen
    // reader, which Qt leaves unnamed.
    ui_->tlsChoice->view()->setAccessibleName(QStringLiteral("TLS Modes"));
    for (QLineEdit* box :
         {ui_->hostBox, ui_->portBox, ui_->databaseBox, ui_->userBox, ui_->viewUserBox})
        box->setValidator(new ControlCharacterStripper(box));
    connect(ui_->connectButton, &QPushButton::clicked, this,
            &DatabaseServerDialog::connectAndContinue);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ui_->hostBox->setFocus();
    centreOnScreen(*this);
}

DatabaseServerDialog::~DatabaseServerDialog() = default;

void DatabaseServerDialog::refuse(const QString& message, QWidget& box) {
    dialogs_.inform(message, messagetitle::orbInfo());
    box.setFocus();
}

// Blanks at either end belong to no host, database or role name a site would choose, and are
// easily typed or pasted unseen.
std::optional<DatabaseSettings> DatabaseServerDialog::settingsTyped() {
    DatabaseSettings settings;
    settings.host = ui_->hostBox->text().trimmed();
    settings.port = ui_->portBox->text().trimmed();
    settings.dbname = ui_->databaseBox->text().trimmed();
    settings.user = ui_->userBox->text().trimmed();
    settings.viewUser = ui_->viewUserBox->text().trimmed();
    settings.sslMode = ui_->tlsChoice->currentText();
    settings.connectTimeout = kConnectTimeoutSeconds;
    if (!databasesettings::isPort(settings.port)) {
        refuse(QStringLiteral("The Port Must Be A Number From 1 To 65535"), *ui_->portBox);
        return std::nullopt;
    }
    if (settings.dbname.isEmpty()) {
        refuse(QStringLiteral("Please Enter The Database Name"), *ui_->databaseBox);
        return std::nullopt;
    }
    if (settings.user.isEmpty()) {
        refuse(QStringLiteral("Please Enter The User Name"), *ui_->userBox);
        return std::nullopt;
    }
    return settings;
}

// Both roles are tried, so that a view role misspelt here is found now rather than when a
// view-only workstation cannot start.
void DatabaseServerDialog::connectAndContinue() {
    const std::optional<DatabaseSettings> settings = settingsTyped();
    if (!settings)
        return;
    const QString asFullAccess = databasesettings::connectionString(*settings, false);
    const QString asViewOnly = databasesettings::connectionString(*settings, true);
    FileStatus failed = checkConnection_(asFullAccess);
    if (!failed && asViewOnly != asFullAccess)
        failed = checkConnection_(asViewOnly);
    if (!failed)
        failed = databasesettings::write(install_, *settings);
    if (failed)
        return refuse(failed->message(), *ui_->hostBox);
    accept();
}
