#include "gui/qt/qtprinter.h"

#include "core/labels/code128.h"
#include "core/labels/labelprintout.h"
#include "gui/qt/printjob.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// The blank kept inside each label's edges, for the text; a symbol's quiet zones are wider.
constexpr double kMarginMm = 2;
// The text lines under the bars and of text items are at most this high.
constexpr double kLargestLineMm = 5;
// The bars of a symbol stand this many times as high as a line of text, where the label allows.
constexpr double kBarsPerLine = 3;

// The paper in millimetres: the whole page is drawn on, with no margins of the printer's own, so
// that the labels sit where the sheet has them.
QPageLayout pageLayout(const LabelPaper& paper) {
    const QSizeF page = paper.kind == LabelPaper::Kind::Roll
                            ? QSizeF(paper.labelWidthMm, paper.labelHeightMm)
                            : QSizeF(paper.pageWidthMm, paper.pageHeightMm);
    return QPageLayout(QPageSize(page, QPageSize::Millimeter, {}, QPageSize::FuzzyMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// Where a sheet's grid begins: it stands centred on the page. A roll's label is its page.
QPointF gridOrigin(const LabelPaper& paper) {
    if (paper.kind == LabelPaper::Kind::Roll)
        return {};
    return {(paper.pageWidthMm - paper.columns * paper.labelWidthMm) / 2,
            (paper.pageHeightMm - paper.rows * paper.labelHeightMm) / 2};
}

// Lays the labels out in millimetres from the page's top left corner, the first at its place.
struct Layout {
    const LabelPaper& paper;
    int perPage;
    int skipped;  // the places of the first page used before
    QPointF origin;

    explicit Layout(const LabelPrintout& labels)
        : paper(labels.paper),
          perPage(labelsPerPage(labels.paper)),
          skipped(labels.startAt - 1),
          origin(gridOrigin(labels.paper)) {}

    // Whether label `index` begins a page after the first.
    bool beginsPage(qsizetype index) const { return index > 0 && (skipped + index) % perPage == 0; }

    QRectF labelMm(qsizetype index) const {
        const int onPage = int((skipped + index) % perPage);
        const int columns = paper.kind == LabelPaper::Kind::Roll ? 1 : paper.columns;
        return QRectF(origin.x() + (onPage % columns) * paper.labelWidthMm,
                      origin.y() + (onPage / columns) * paper.labelHeightMm, paper.labelWidthMm,
                      paper.labelHeightMm);
    }
};

// The program's fixed-pitch font, as large as fits `width` and `height` (device pixels).
QFont lineFont(const QString& text, const QRectF& line, const QPaintDevice& device) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    const double pixelsPerPoint = device.logicalDpiY() / 72.0;
    font.setPointSizeF(0.8 * line.height() / pixelsPerPoint);
    const double wide = QFontMetricsF(font, &device).horizontalAdvance(text);
    if (wide > line.width())
        font.setPointSizeF(font.pointSizeF() * line.width() / wide);
    return font;
}

void drawLine(QPainter& painter, const QString& text, const QRectF& line) {
    painter.setFont(lineFont(text, line, *painter.device()));
    painter.drawText(line, Qt::AlignCenter, text);
}

// The bars of `symbol` centred across `label`, their modules as wide as the label allows.
void drawBars(QPainter& painter, const Code128& symbol, const QRectF& label, double top,
              double height) {
    const double module = code128::widestModuleMm(symbol, label.width());
    const double left = label.center().x() - symbol.widthModules * module / 2;
    for (const QRectF& bar : symbol.bars)
        painter.fillRect(QRectF(left + bar.x() * module, top + bar.y() * height,
                                bar.width() * module, bar.height() * height),
                         Qt::black);
}

// Draws a label's items top to bottom inside `label` (device pixels): each symbol's bars with
// its text under them, and each text item on a line of its own.
std::optional<QString> drawLabel(QPainter& painter, const Label& label, const QRectF& labelRect,
                                 double pixelsPerMm) {
    const double margin = kMarginMm * pixelsPerMm;
    const QRectF inside = labelRect.adjusted(margin, margin, -margin, -margin);
    const qsizetype symbols =
        std::count_if(label.items.cbegin(), label.items.cend(),
                      [](const LabelItem& item) { return item.kind == LabelItem::Kind::Barcode; });
    const qsizetype lines = label.items.size();
    const double lineHeight =
        std::min(kLargestLineMm * pixelsPerMm, inside.height() / (lines + kBarsPerLine * symbols));
    const double barsHeight =
        symbols == 0 ? 0 : (inside.height() - lines * lineHeight) / double(symbols);

    double y = inside.top();
    for (const LabelItem& item : label.items) {
        if (item.kind == LabelItem::Kind::Barcode) {
            const std::optional<Code128> symbol = code128::encode(item.text);
            if (!symbol)
                return QStringLiteral("The barcode of \"%1\" could not be made.").arg(item.text);
            drawBars(painter, *symbol, labelRect, y, barsHeight);
            y += barsHeight;
        }
        drawLine(painter, item.text, QRectF(inside.left(), y, inside.width(), lineHeight));
        y += lineHeight;
    }
    return std::nullopt;
}

}  // namespace

PrintResult QtPrinter::printLabels(const LabelPrintout& labels) {
    const LabelPaper& paper = labels.paper;
    const auto setUp = [&](QPrinter& printer) {
        printer.setFullPage(true);
        printer.setPageLayout(pageLayout(paper));
    };
    return printjob::run(
        labels.name, labels.printer, setUp,
        [&](QPrinter& printer, QPainter& painter) -> std::optional<QString> {
            const double pixelsPerMm = printer.resolution() / 25.4;
            const Layout layout(labels);
            for (qsizetype index = 0; index < labels.labels.size(); ++index) {
                if (layout.beginsPage(index) && !printer.newPage())
                    return QStringLiteral("The printer stopped.");
                const QRectF mm = layout.labelMm(index);
                const QRectF rect(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm);
                if (std::optional<QString> failed =
                        drawLabel(painter, labels.labels[index], rect, pixelsPerMm))
                    return failed;
            }
            return std::nullopt;
        });
}
