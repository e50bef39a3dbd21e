/*
 * Finds PDFs that the test print queue writes into the PDF folder of the current user's home: it
 * lists them newest first, and it polls for a new one whose name begins with the job name.
 */
#include "support/cupsqueue.h"

#include <QDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

QDir outputFolder() {
    return QDir(QString::fromLocal8Bit(::getpwuid(::getuid())->pw_dir) + QStringLiteral("/PDF"));
}

}  // namespace

QStringList queuedPdfs() {
    return outputFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
}

QString awaitQueuedPdf(const QStringList& before, const QString& jobName) {
    // cups-pdf writes the job's title with its blanks as underscores.
    const QString prefix = QString(jobName).replace(u' ', u'_');
    // 600 waits of 100 ms give up after one minute; the wait keeps the Qt event loop running.
    for (int wait = 0; wait < 600; ++wait) {
        QTest::qWait(100);
        // A PDF counts only when it is new since `before` and starts with the job name, so jobs
        // printed at the same time are not confused.
        for (const QString& name : queuedPdfs())
            if (!before.contains(name) && name.startsWith(prefix))
                return outputFolder().filePath(name);
    }
    return {};
}
