#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// "BackUp Files And Exit": the program's way out. A full-mode workstation first brings the
// backup folder up to date and offers to empty the day's log; a view-only one just ends.
class BackupAndExit final : public QObject {
    Q_OBJECT

public:
    BackupAndExit(MainWindow& window, Services services);

    void run();

private:
    // The log as the backup copied it, or nothing when the backup is not complete.
    std::optional<QByteArray> backUp();
    void offerToEmptyLog(const QByteArray& backedUpLog);

    MainWindow& window_;
    Services services_;
};
