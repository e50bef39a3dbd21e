/*
 * Prints a text printout as fixed-pitch lines through printjob::run, on the default printer or
 * into a PDF. Lines are wrapped to the page width and broken across pages. The file also lists the
 * installed printers.
 */
#include "gui/qt/qtprinter.h"

#include "gui/qt/printjob.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QFont printFont(const Printout& printout, bool bold) {
    QFont font(printout.fontName, printout.fontSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}

}  // namespace

PrintResult QtPrinter::print(const Printout& printout) {
    return printjob::run(
        printout.name, {}, {}, [&](QPrinter& printer, QPainter& painter) -> std::optional<QString> {
            // The printable part of the paper the printer (or, for a PDF, the locale) has by
            // default.
            const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
            const QFontMetricsF metrics(printFont(printout, false), &printer);
            // Columns are counted from the width of an M in the regular font; for example, a
            // 4800-pixel-wide page and an 80-pixel M give 60 columns.
            const int columns = int(page.width() / metrics.horizontalAdvance(QLatin1Char('M')));
            qreal y = 0;
            for (qsizetype i = 0; i < printout.lineCount(); ++i) {
                const Printout::Line line = printout.lineAt(i);
                painter.setFont(printFont(printout, line.bold));
                for (const QString& piece : wrappedToWidth(line.text, columns)) {
                    // A line moves to a new page only when it would run past the bottom edge, and
                    // y then restarts at the top.
                    if (y + metrics.lineSpacing() > page.height()) {
                        if (!printer.newPage())
                            return QStringLiteral("The printer stopped.");
                        y = 0;
                    }
                    painter.drawText(QPointF(0, y + metrics.ascent()), piece);
                    y += metrics.lineSpacing();
                }
            }
            return std::nullopt;
        });
}

QStringList QtPrinter::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}
