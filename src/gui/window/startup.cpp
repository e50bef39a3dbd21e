/*
 * Runs the program's start-up in a fixed order and hands back either the ready main window or an
 * exit code. startUp shows the splash, builds the main window and wires its commands, makes the
 * install folder private and runs the first-run set-up where it is needed. It then sets the
 * workstation mode before it opens the stock record, because the record takes its view-only flag
 * from that mode. The record is the database when database settings exist, and otherwise the data
 * folder that the path file names. A failing step goes through cannotStart with exit code 1, while
 * a user who cancels ends with 0.
 */
#include "gui/window/startup.h"

#include "core/folder/mountwarning.h"
#include "core/pgstore/postgresrecord.h"
#include "core/ports/dialogs.h"
#include "core/settings/databasesettings.h"
#include "core/settings/modefile.h"
#include "core/settings/pathfile.h"
#include "core/settings/secrethash.h"
#include "core/settings/sitefile.h"
#include "core/settings/workstationname.h"
#include "core/sys/filesystem.h"
#include "gui/setup/datapathsetupdialog.h"
#include "gui/window/commandwiring.h"
#include "gui/window/mainwindow.h"
#include "gui/window/splash.h"

#include <QDir>
#include <QPixmap>

namespace {

// The prompt text in passwordGiven spells out "of 3", so that text has to change along with this
// count.
constexpr int kPasswordAttempts = 3;

// Start-up cannot go on: say which file and why, and end with a failure code.
StartupResult cannotStart(Dialogs& dialogs, const FileError& error) {
    dialogs.inform(QStringLiteral("RADU2 Cannot Start\r\n\r\n") + error.message());
    // No window and exit code 1, so the caller ends the program with a failure.
    return {nullptr, 1};
}

// Reads the picture file whole, under the picture size limit and following links, and then decodes
// it. Bytes that read fine but are in no image format that can be shown become a read error that
// names the path.
FileResult<QPixmap> loadPicture(const QString& path) {
    const FileResult<QByteArray> bytes =
        filesystem::readWholeFile(path, filelimits::kPicture, filesystem::Links::Follow);
    if (!bytes.ok())
        return bytes.error();
    QPixmap picture;
    if (!picture.loadFromData(bytes.value()))
        return FileError::other(path, QStringLiteral("read"),
                                QStringLiteral("it is not a picture this program can show"));
    return picture;
}

FileStatus enterDataFolder(const QString& dataFolderPath) {
    // Fails when the path is not a folder or cannot be made the process's current folder. On
    // success the data folder is the current folder.
    if (!filesystem::isFolder(dataFolderPath) || !QDir::setCurrent(dataFolderPath))
        return FileError::other(dataFolderPath, QStringLiteral("open the data folder"),
                                QStringLiteral("the folder does not exist or cannot be entered"));
    return std::nullopt;
}

// The stock record in the data folder the path file names.
FileStatus openDataFolder(WorkstationState& state, Dialogs& dialogs, const InstallFolder& install) {
    const FileResult<QString> dataFolderPath = readDataFolderPath(install);
    if (!dataFolderPath.ok())
        return dataFolderPath.error();
    // The path is stored in the state before the folder is entered, so the state holds it even
    // when entering fails. setDataFolderPath also copies the current mode into the new data
    // folder.
    state.setDataFolderPath(dataFolderPath.value());
    if (FileStatus failed = enterDataFolder(dataFolderPath.value()))
        return failed;
    // A lock-sharing warning is only shown to the user, and start-up goes on either way.
    if (const std::optional<QString> warning =
            locksharing::warningForDataFolder(dataFolderPath.value()))
        dialogs.inform(*warning, messagetitle::orbInfo());
    return std::nullopt;
}

// The stock record on the database server the database settings name, reached as the role of
// the workstation's mode.
FileStatus openDatabase(WorkstationState& state, const DatabaseSettings& settings) {
    // Both connection strings come from the same settings, one built with false and one with true.
    // The third argument is true in view-only mode, so the mode must be set before this call.
    FileResult<std::unique_ptr<PostgresRecord>> opened =
        PostgresRecord::open(databasesettings::connectionString(settings, false),
                             databasesettings::connectionString(settings, true),
                             state.mode() == WorkstationState::Mode::ViewOnly);
    if (!opened.ok())
        return opened.error();
    // From here the state owns the opened record.
    state.setRecord(std::move(opened).value());
    return std::nullopt;
}

// Whether `connection` reaches a database the program can keep its record in (making its tables
// where it has none), as the set-up asks before it keeps the settings.
FileStatus checkDatabase(const QString& connection) {
    // Opens a record only to see whether that succeeds. The unique_ptr releases it again when this
    // function returns.
    const FileResult<std::unique_ptr<PostgresRecord>> opened = PostgresRecord::open(connection);
    return opened.ok() ? std::nullopt : FileStatus(opened.error());
}

// Returns true on the first answer that matches the stored secret. An empty answer ends the asking
// at once as a refusal, so the user can quit without using up all three attempts. Three wrong
// answers in a row give false after the third prompt.
bool passwordGiven(Dialogs& dialogs, const QString& storedPassword) {
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        const QString answer =
            dialogs.input(QStringLiteral("Enter Password Attempt %1 of 3").arg(attempt),
                          QStringLiteral("ORB V2.0 Security Message"), {}, Dialogs::Entry::Masked);
        if (answer.isEmpty())
            return false;
        if (secretMatches(storedPassword, answer))
            return true;
    }
    return false;
}

}  // namespace

StartupResult startUp(const Services& services, const StartupOptions& options) {
    Dialogs& dialogs = services.dialogs;
    const InstallFolder& install = services.install;
    // The splash blocks here in its own event loop for the set time, before any window is shown. A
    // time of 0 or less skips it.
    showSplash(options.splashMilliseconds);

    // The window is built and wired before any check, so each early return below destroys it when
    // the unique_ptr goes out of scope.
    auto window = std::make_unique<MainWindow>();
    wireCommands(*window, services);

    // A failure to make the install folder private stops start-up with code 1 before anything else
    // is read.
    if (FileStatus failed = install.makePrivate())
        return cannotStart(dialogs, failed.value());
    // The set-up dialog uses checkDatabase to test a connection before it keeps database settings.
    // Cancelling the dialog ends the program with code 0, since that is the user's own choice.
    if (!isSetUp(install)) {
        DataPathSetupDialog setup(dialogs, install);
        setup.setConnectionCheck(checkDatabase);
        if (setup.exec() != QDialog::Accepted)
            return {nullptr, 0};
    }
    // Must come before the record is opened, because openDatabase and setDataFolderPath both read
    // the mode.
    window->state().setMode(isViewOnly(install) ? WorkstationState::Mode::ViewOnly
                                                : WorkstationState::Mode::Full);

    // A failed read stops start-up. A successful read that holds no settings means the data folder
    // is used instead of a database.
    const FileResult<std::optional<DatabaseSettings>> database = databasesettings::read(install);
    if (!database.ok())
        return cannotStart(dialogs, database.error());
    if (FileStatus failed = database.value() ? openDatabase(window->state(), *database.value())
                                             : openDataFolder(window->state(), dialogs, install))
        return cannotStart(dialogs, *failed);
    // Records still name the workstation, by its host, until the site mends the name it set.
    if (const FileResult<QString> name = workstationname::read(install); !name.ok())
        dialogs.inform(
            name.error().message() + QStringLiteral("\r\nRecords Name This Workstation %1")
                                         .arg(workstationname::ofHost()),
            messagetitle::orbInfo());

    // The product picture is required, so a picture that cannot be read or decoded stops start-up
    // with code 1.
    const FileResult<QPixmap> picture = loadPicture(install.productPicture());
    if (!picture.ok())
        return cannotStart(dialogs, picture.error());
    window->setProductPicture(picture.value());

    // The site settings are read only after the record is open, and they supply the lock password
    // that is asked for next.
    const FileResult<SiteSettings> site = readSiteSettings(install);
    if (!site.ok())
        return cannotStart(dialogs, site.error());
    // Failing the password ends with code 0, not 1, and the window is discarded without ever being
    // shown.
    if (!passwordGiven(dialogs, site.value().lockPassword))
        return {nullptr, 0};

    // Only at this point is the window shown and handed over to the caller.
    window->showForWork();
    return {std::move(window), 0};
}
