/*
 * Runs the quit command: it asks for confirmation, announces the quit, and on a full-mode
 * workstation backs up the data folder before offering to empty the transaction log. backUp
 * returns the log bytes the backup holds, or nothing when the backup is incomplete. run emits
 * readyToEnd only on a view-only workstation or after a complete backup, so a failed backup leaves
 * the program open. While the wait box is up, progress shows through the window's label and bar.
 * The label returns to its resting text after a failure and after success.
 */
#include "gui/backup/backupandexit.h"

#include "core/backup/backup.h"
#include "core/folder/foldernames.h"
#include "core/log/transactionlog.h"
#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/record/stockrecord.h"
#include "core/settings/sitefile.h"
#include "core/text/shortlist.h"
#include "gui/state/workstationstate.h"
#include "gui/widgets/waitbox.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kRestingLabel = QStringLiteral("File Backup Progress");

}  // namespace

BackupAndExit::BackupAndExit(const Controls& controls, WorkstationState& state, Services services,
                             QObject* parent)
    : QObject(parent), controls_(controls), state_(state), services_(std::move(services)) {
    connect(controls_.backupAndExitButton, &QPushButton::clicked, this, &BackupAndExit::run);
}

void BackupAndExit::run() {
    Dialogs& dialogs = services_.dialogs;
    if (dialogs.message(QStringLiteral("Are You Sure Want To Quit ORB"), Dialogs::Buttons::YesNo,
                        messagetitle::info()) == Dialogs::Answer::No)
        return;
    // Emitted before the mode check and the backup, so listeners learn of the quit even when the
    // backup later fails.
    Q_EMIT quitConfirmed();
    if (state_.mode() == WorkstationState::Mode::ViewOnly) {
        Q_EMIT readyToEnd();
        return;
    }
    dialogs.inform(QStringLiteral("ORB Will Now Backup All Stock Files"),
                   QStringLiteral("ORB AutoBackup"));
    // A backup that missed a file is said so, and the program stays open for another try: the
    // log is not offered for emptying while its only other copy may be missing.
    const std::optional<QByteArray> backedUpLog = backUp();
    if (!backedUpLog)
        return;
    offerToEmptyLog(*backedUpLog);
    Q_EMIT readyToEnd();
}

std::optional<QByteArray> BackupAndExit::backUp() {
    const Controls& c = controls_;
    if (!state_.dataFolder()) {
        // A record on a database server has no folder of files to copy: the server's own backups
        // keep it. The log is offered for emptying as read now, which is in the database still.
        const FileResult<QByteArray> log = state_.record().readLog();
        if (!log.ok()) {
            services_.dialogs.inform(log.error().message(), QStringLiteral("ORB AutoBackup"));
            return std::nullopt;
        }
        services_.dialogs.inform(
            QStringLiteral("The Stock Record Is Kept In The %1, Whose Backups Keep It")
                .arg(state_.record().where()),
            QStringLiteral("ORB AutoBackup"));
        return log.value();
    }
    // Reads how many backup generations to keep before anything is copied, so an unreadable
    // setting stops the backup with no file touched.
    const FileResult<int> generationsKept =
        backupGenerationsKept(services_.install, kGenerationsKept);
    if (!generationsKept.ok()) {
        services_.dialogs.inform(
            QStringLiteral("The Backup Was Not Made:\r\n") + generationsKept.error().message(),
            QStringLiteral("ORB AutoBackup"));
        return std::nullopt;
    }
    BackupReport report;
    {
        WaitBox wait(QStringLiteral("Backup In Progress......Please Wait"));
        // The label callback pumps the event loop so the new text paints during the long copy. The
        // bar callback sets the maximum on every call, so the bar follows whatever total the
        // backup reports.
        const BackupProgress progress{[&c](const QString& label) {
                                          c.backupProgressLabel->setText(label);
                                          QApplication::processEvents();
                                      },
                                      [&c](int done, int total) {
                                          c.backupProgressBar->setMaximum(total);
                                          c.backupProgressBar->setValue(done);
                                      }};
        report = backUpDataFolder(*state_.dataFolder(), services_.clock, progress,
                                  {generationsKept.value()});
    }
    // Any failed file makes the backup incomplete: up to twenty reasons are shown, and no log is
    // returned.
    if (!report.failures.isEmpty()) {
        QStringList reasons;
        for (const FileError& failure : report.failures)
            reasons.append(failure.message());
        c.backupProgressLabel->setText(kRestingLabel);
        services_.dialogs.inform(
            QStringLiteral(
                "The Backup Is Not Complete, The Previous Copies Of These Files Are Kept:\r\n") +
                shortlist::firstOf(reasons),
            QStringLiteral("ORB AutoBackup"));
        return std::nullopt;
    }
    // Damaged files do not stop the backup. Each is listed as its name followed by either the path
    // of its good copy under the backup folder or a note that none is kept.
    if (!report.damaged.isEmpty()) {
        QStringList where;
        for (const BackupReport::Damaged& file : report.damaged)
            where.append(file.name + QStringLiteral(": ") +
                         (file.goodCopy ? foldernames::kBackup + u'/' + *file.goodCopy
                                        : QStringLiteral("No Good Copy Is Kept")));
        services_.dialogs.inform(
            QStringLiteral("These Files Looked Damaged. They Were Backed Up, And Their Last Good "
                           "Copies Are Kept:\r\n") +
                shortlist::firstOf(where),
            QStringLiteral("ORB AutoBackup"));
    }
    // Unrecognised files are only reported; they do not make the backup incomplete.
    if (!report.leftAlone.isEmpty())
        services_.dialogs.inform(
            QStringLiteral(
                "These Were Left Alone, Their Names Are No Data File Or Backup Of Ours:\r\n") +
                shortlist::firstOf(report.leftAlone),
            QStringLiteral("ORB AutoBackup"));
    services_.dialogs.inform(QStringLiteral("Backup Of %1 Files Complete!").arg(report.copied),
                             QStringLiteral("AutoBackup Complete"));
    c.backupProgressLabel->setText(kRestingLabel);
    // Without a log copy the result is empty bytes rather than nothing, so run still emits
    // readyToEnd.
    return report.logCopy.value_or(QByteArray());
}

// Only what the backup holds may be emptied: a record another workstation appended after the
// copy stays in the log, or it would be in neither.
void BackupAndExit::offerToEmptyLog(const QByteArray& backedUpLog) {
    Dialogs& dialogs = services_.dialogs;
    const transactionlog::Contents log = transactionlog::contentsOf(backedUpLog);
    // A copy holding no records ends here without a question.
    if (log.isEmpty())
        return;
    // failed stays empty when the user answers No, so declining shows nothing; only a failed
    // emptying is reported.
    FileStatus failed;
    if (dialogs.message(
            QStringLiteral("End Of Day Report File Is Not Empty\r\nClear The File Now ?"),
            Dialogs::Buttons::YesNo, messagetitle::info()) == Dialogs::Answer::Yes)
        failed = transactionlog::empty(state_.record(), log, services_.clock.today());
    if (failed)
        dialogs.inform(transactionlog::failureMessage(*failed), messagetitle::orbInfo());
}
