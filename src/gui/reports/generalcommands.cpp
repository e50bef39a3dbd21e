/*
 * Handles four general buttons of the main window: counting the product lines in the stock record,
 * opening the help text, opening the web site and starting a support mail through the desktop.
 * Each handler reports a failure in an informational dialog. The constructor wires the buttons, so
 * the Controls' buttons must exist when it runs.
 */
#include "gui/reports/generalcommands.h"

#include "core/record/stockrecord.h"

#include "core/ports/desktop.h"
#include "core/ports/dialogs.h"
#include "core/reports/allstock.h"
#include "core/reports/listingfailure.h"
#include "core/sys/filesystem.h"
#include "gui/state/workstationstate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

const QUrl kWebSite(QStringLiteral("https://www.radu2.co.uk/"));
const QString kSupportMail = QStringLiteral("support@radu2.co.uk");

// The desktop opens files, not the program's own resources: the shipped help is written out to
// the user's cache first. A help text placed in the install folder is opened where it stands.
FileResult<QString> openableHelp(const InstallFolder& install) {
    const QString help = install.helpText();
    // Only a path with the Qt resource prefix ":/" is copied out; any other path is returned as it
    // is.
    if (!help.startsWith(QStringLiteral(":/")))
        return help;
    const FileResult<QByteArray> text = filesystem::readWholeFile(help, filelimits::kHelpText);
    // Read errors come back to quickHelp, which shows their message.
    if (!text.ok())
        return text.error();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/radu2/");
    if (FileStatus failed = filesystem::makeFolderPath(cache))
        return *failed;
    // The copy is rewritten on each request, so a copy left by an earlier run is overwritten.
    if (FileStatus failed =
            filesystem::replaceFile(cache + QStringLiteral("help.txt"), text.value()))
        return *failed;
    return cache + QStringLiteral("help.txt");
}

}  // namespace

GeneralCommands::GeneralCommands(const Controls& controls, WorkstationState& state,
                                 Services services, QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    const Controls& c = controls_;
    connect(c.showTotalStockLinesButton, &QPushButton::clicked, this,
            &GeneralCommands::showTotalStockLines);
    connect(c.quickHelpButton, &QPushButton::clicked, this, &GeneralCommands::quickHelp);
    connect(c.webSiteButton, &QPushButton::clicked, this, &GeneralCommands::openWebSite);
    connect(c.supportButton, &QPushButton::clicked, this, &GeneralCommands::mailSupport);
}

// Every plain file counts, less the log and the notice that every data folder holds.
void GeneralCommands::showTotalStockLines() {
    // The count comes from the record held by the workstation state; a listing error goes to the
    // shared failure report instead.
    const FileResult<int> count = state_.record().productLineCount();
    if (count.ok())
        services_.dialogs.inform(
            QStringLiteral("There Are Currently %1 Different Product Lines In The "
                           "Warehouse")
                .arg(count.value()),
            messagetitle::info());
    else
        reportListingFailure(services_.dialogs, count.error());
    // The focus returns to the stock code box whether the count was shown or failed.
    controls_.stockCodeBox->setFocus();
}

void GeneralCommands::quickHelp() {
    const FileResult<QString> help = openableHelp(services_.install);
    if (!help.ok()) {
        services_.dialogs.inform(help.error().message());
        return;
    }
    // open returns false when nothing on the desktop takes the file URL, and that is reported
    // together with the path.
    if (!services_.desktop.open(QUrl::fromLocalFile(help.value())))
        services_.dialogs.inform(
            QStringLiteral("No program is set up on this desktop to open the help text \"%1\"")
                .arg(help.value()));
}

void GeneralCommands::openWebSite() {
    if (!services_.desktop.open(kWebSite))
        services_.dialogs.inform(
            QStringLiteral("Sorry an error was encountered, the site may be unavailable"),
            QStringLiteral("Web Page Error"));
}

void GeneralCommands::mailSupport() {
    // The support address becomes a mailto URL, so the desktop's default mail program opens a new
    // message.
    if (!services_.desktop.open(QUrl(QStringLiteral("mailto:") + kSupportMail)))
        services_.dialogs.inform(
            QStringLiteral("Sorry an error was encountered..is outlook your default mail?"),
            QStringLiteral("Mail Error"));
}
