/*
 * Runs one print job through a QPainter, either on a named or default printer or, where no printer
 * is installed, into a new PDF file in the user's documents folder. run finds the target and sets
 * up the QPrinter. It then lets the caller's SetUp adjust the paper and hands printer and painter
 * to the caller's Draw. Each failure the code checks comes back as a Failed result carrying its
 * message.
 */
#include "gui/qt/printjob.h"

#include "core/sys/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

// Falls back to the home folder where the platform reports no writable documents location.
QString pdfFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// A new file name for each printout, named by what it is and when it was made.
QString newPdfPath(const QString& printoutName) {
    QString name = printoutName.isEmpty() ? QStringLiteral("Printout") : printoutName;
    // A slash would otherwise be read as a folder separator in the path.
    name.replace(u'/', u'-');
    const QString stem =
        pdfFolder() + u'/' + name + u' ' +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString path = stem + QStringLiteral(".pdf");
    // Appends " (2)", " (3)" and so on until the name is free, for example when two printouts are
    // made within the same second.
    for (int n = 2; filesystem::exists(path); ++n)
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

}  // namespace

namespace printjob {

PrintResult run(const QString& name, const QString& printerName, const SetUp& setUp,
                const Draw& draw) {
    const QPrinterInfo target = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                      : QPrinterInfo::printerInfo(printerName);
    // An empty name with no default printer is no failure: it falls through to PDF output below.
    if (target.isNull() && !printerName.isEmpty())
        return {PrintResult::Outcome::Failed,
                QStringLiteral("The printer \"%1\" is not installed.").arg(printerName)};
    QPrinter printer(QPrinter::HighResolution);
    PrintResult result;
    if (target.isNull()) {
        if (FileStatus failed = filesystem::makeFolderPath(pdfFolder()))
            return {PrintResult::Outcome::Failed, failed->message()};
        printer.setOutputFormat(QPrinter::PdfFormat);
        result = {PrintResult::Outcome::SavedAsPdf, newPdfPath(name)};
        printer.setOutputFileName(result.detail);
    } else {
        printer.setPrinterName(target.printerName());
    }
    printer.setDocName(name);
    if (setUp)
        setUp(printer);

    QPainter painter;
    if (!painter.begin(&printer))
        return {PrintResult::Outcome::Failed,
                QStringLiteral("The printer \"%1\" could not be started.")
                    .arg(target.isNull() ? result.detail : target.printerName())};
    if (const std::optional<QString> stopped = draw(printer, painter))
        return {PrintResult::Outcome::Failed, *stopped};
    if (!painter.end())
        return {PrintResult::Outcome::Failed,
                QStringLiteral("The printout could not be finished.")};
    return result;
}

}  // namespace printjob
