#include "gui/qt/qtprinter.h"

#include "core/sys/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

QString pdfFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// A new file name for each printout, named by what it is and when it was made.
QString newPdfPath(const QString& printoutName) {
    QString name = printoutName.isEmpty() ? QStringLiteral("Printout") : printoutName;
    name.replace(u'/', u'-');
    const QString stem =
        pdfFolder() + u'/' + name + u' ' +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; filesystem::exists(path); ++n)
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

QFont printFont(const Printout& printout, bool bold) {
    QFont font(printout.fontName, printout.fontSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

}  // namespace

PrintResult QtPrinter::print(const Printout& printout) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    QPrinter printer(QPrinter::HighResolution);
    PrintResult result;
    if (target.isNull()) {
        if (FileStatus failed = filesystem::makeFolderPath(pdfFolder()))
            return {PrintResult::Outcome::Failed, failed->message()};
        printer.setOutputFormat(QPrinter::PdfFormat);
        result = {PrintResult::Outcome::SavedAsPdf, newPdfPath(printout.name)};
        printer.setOutputFileName(result.detail);
    } else {
        printer.setPrinterName(target.printerName());
    }
    printer.setDocName(printout.name);

    QPainter painter;
    if (!painter.begin(&printer))
        return {PrintResult::Outcome::Failed,
                QStringLiteral("The printer \"%1\" could not be started.")
                    .arg(target.isNull() ? result.detail : target.printerName())};
    // The printable part of the paper the printer (or, for a PDF, the locale) has by default.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QFontMetricsF metrics(printFont(printout, false), &printer);
    const int columns = int(page.width() / metrics.horizontalAdvance(QLatin1Char('M')));
    qreal y = 0;
    for (const Printout::Line& line : printout.lines) {
        painter.setFont(printFont(printout, line.bold));
        for (const QString& piece : wrappedToWidth(line.text, columns)) {
            if (y + metrics.lineSpacing() > page.height()) {
                if (!printer.newPage())
                    return {PrintResult::Outcome::Failed, QStringLiteral("The printer stopped.")};
                y = 0;
            }
            painter.drawText(QPointF(0, y + metrics.ascent()), piece);
            y += metrics.lineSpacing();
        }
    }
    if (!painter.end())
        return {PrintResult::Outcome::Failed,
                QStringLiteral("The printout could not be finished.")};
    return result;
}
