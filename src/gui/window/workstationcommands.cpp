/*
 * Handles the mode and lock buttons of the main window, and reads the site settings afresh each
 * time either is used. switchMode checks the site access code and asks whether full access is
 * wanted. It then writes the matching mode marker to the install folder, and only after that
 * updates the shared workstation state. lockSystem loops until the lock password matches, then
 * offers a password change through changePasswordAfterUnlock, which writes the new password using
 * the settings that were just read.
 */
#include "gui/window/workstationcommands.h"

#include "core/ports/dialogs.h"
#include "core/settings/modefile.h"
#include "core/settings/secrethash.h"
#include "core/settings/sitefile.h"
#include "gui/state/workstationstate.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The shared title of every failure message that switchMode shows.
const QString kChangeModeFailed = QStringLiteral("Change Mode Failed");

}  // namespace

WorkstationCommands::WorkstationCommands(const Controls& controls, WorkstationState& state,
                                         Services services, QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.modeStatusButton, &QPushButton::clicked, this, &WorkstationCommands::switchMode);
    connect(c.lockButton, &QPushButton::clicked, this, &WorkstationCommands::lockSystem);
}

void WorkstationCommands::switchMode() {
    Dialogs& dialogs = services_.dialogs;
    const QString code = dialogs.input(QStringLiteral("Enter The Site Access Code"),
                                       QStringLiteral("Change Mode"), {}, Dialogs::Entry::Masked);
    const FileResult<SiteSettings> site = readSiteSettings(services_.install);
    if (!site.ok()) {
        dialogs.inform(site.error().message(), kChangeModeFailed);
        return;
    }
    if (!secretMatches(site.value().accessCode, code)) {
        dialogs.inform(QStringLiteral("The Access Code Is Incorrect"), kChangeModeFailed);
        return;
    }
    // A Yes answer means full access, and any other answer means view-only.
    const bool full = dialogs.message(QStringLiteral("Allow This Workstation Full Access ?"),
                                      Dialogs::Buttons::YesNo,
                                      QStringLiteral("Full or View Mode")) == Dialogs::Answer::Yes;
    const WorkstationState::Mode current = state_.mode();
    // Asking for the mode the workstation already has writes nothing and only says so.
    if (current == WorkstationState::Mode::Full && full) {
        dialogs.inform(QStringLiteral("Already In Full Mode"), messagetitle::info());
        return;
    }
    if (current == WorkstationState::Mode::ViewOnly && !full) {
        dialogs.inform(QStringLiteral("Already In View Only Mode"), messagetitle::info());
        return;
    }
    // The mode is written to the install folder first, and the state changes only when that write
    // succeeds. So the state never holds a mode that the marker does not.
    const FileStatus failed =
        full ? markFullMode(services_.install) : markViewOnly(services_.install);
    if (failed) {
        dialogs.inform(failed->message(), kChangeModeFailed);
        return;
    }
    // setMode also sets the data folder's view-only flag and emits modeChanged.
    state_.setMode(full ? WorkstationState::Mode::Full : WorkstationState::Mode::ViewOnly);
    controls_.stockCodeBox->setFocus();
}

void WorkstationCommands::lockSystem() {
    Dialogs& dialogs = services_.dialogs;
    QPushButton* lockButton = controls_.lockButton;
    // The only way out of this loop is a matching password. Both a failed read and a wrong answer
    // bring the lock message back.
    for (;;) {
        lockButton->setText(QStringLiteral("Locked"));
        dialogs.inform(QStringLiteral("ORB V2.0 is Locked"), QStringLiteral("Security Message"));
        const QString answer =
            dialogs.input(QStringLiteral("Enter Password"), QStringLiteral("Unlock ORB"), {},
                          Dialogs::Entry::Masked);
        // Each round makes the data folder the current folder again before the site file is read.
        QDir::setCurrent(state_.dataFolderPath());
        const FileResult<SiteSettings> site = readSiteSettings(services_.install);
        if (!site.ok()) {
            // Without the site file nobody can unlock; say why, and stay locked.
            dialogs.inform(site.error().message(), messagetitle::orbError());
            continue;
        }
        // The password change is offered only after a match, using the settings as read in this
        // round.
        if (secretMatches(site.value().lockPassword, answer)) {
            changePasswordAfterUnlock(site.value());
            break;
        }
    }
    lockButton->setText(QStringLiteral("Lock System"));
    controls_.stockCodeBox->setFocus();
}

// Returns after one write attempt, whatever its outcome. Only a comma sends the user back to type
// again: "new,pw" is refused and asked for again, while "  " keeps the current password.
void WorkstationCommands::changePasswordAfterUnlock(const SiteSettings& asRead) {
    Dialogs& dialogs = services_.dialogs;
    for (;;) {
        const QString password =
            dialogs.input(QStringLiteral("Enter New Password\r\nClick Ok To Keep Current Password"),
                          QStringLiteral("Change Password"), {}, Dialogs::Entry::Masked);
        // Blanks alone would be read back as an empty password, which nobody could type.
        if (password.trimmed().isEmpty())
            return;
        // The site file's reading rule would cut the password at a comma.
        if (password.contains(u',')) {
            dialogs.inform(QStringLiteral("The Password May Not Contain A Comma"),
                           messagetitle::info());
            continue;
        }
        // The rest of the site settings are taken from asRead. A failure is only shown, because
        // the lock is already open.
        if (FileStatus failed = changeLockPassword(services_.install, asRead, password))
            dialogs.inform(failed->message() + QStringLiteral("\r\nThe Password Was Not Changed"),
                           messagetitle::orbError());
        return;
    }
}
