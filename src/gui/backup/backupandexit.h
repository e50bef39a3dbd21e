#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLabel;
class QProgressBar;
class QPushButton;
class WorkstationState;

// "BackUp Files And Exit": the program's way out. A full-mode workstation first brings the
// backup folder up to date and offers to empty the day's log; a view-only one just ends.
class BackupAndExit final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* backupAndExitButton;
        QLabel* backupProgressLabel;
        QProgressBar* backupProgressBar;
    };

    BackupAndExit(const Controls& controls, WorkstationState& state, Services services,
                  QObject* parent);

    void run();

Q_SIGNALS:
    // The user chose to quit: what the lists on screen hold is done with, even if the backup
    // then fails and the program stays open.
    void quitConfirmed();
    // Everything is done that had to be before the program ends.
    void readyToEnd();

private:
    // The log as the backup copied it, or nothing when the backup is not complete.
    std::optional<QByteArray> backUp();
    void offerToEmptyLog(const QByteArray& backedUpLog);

    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
