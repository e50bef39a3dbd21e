#pragma once

#include <QString>
#include <QStringList>

// The PDFs the test CUPS queue (scripts/start-cups.sh, a cups-pdf printer) has written into the
// PDF folder of the job's user, each named after its job.
QStringList queuedPdfs();

// The path of the PDF of the job named `jobName` that the queue writes after `before` was taken,
// once it appears; empty when none appears within a minute. Tests printing at the same time tell
// their jobs apart by their names.
QString awaitQueuedPdf(const QStringList& before, const QString& jobName);
