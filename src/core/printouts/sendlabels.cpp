/*
 * Checks every barcode on a set of labels before printing: the first that Code 128 cannot carry,
 * cannot encode, or cannot fit on the label at a readable module width is shown to the user and
 * nothing prints; otherwise the labels go to the printer and the outcome is reported.
 */
#include "core/labels/code128.h"
#include "core/labels/labelprintout.h"
#include "core/printouts/sendtoprinter.h"

#include <optional>

namespace {

// QString::number drops trailing zeros, so a 50 mm width reads "50", not "50.0".
QString millimetres(double mm) {
    return QString::number(mm);
}

// Why the barcode `item` cannot go on a label of `paper` so that scanners read it, or nothing.
std::optional<QString> refusalOf(const LabelItem& item, const LabelPaper& paper) {
    // Checked first so the message names the exact character; a failed encode below can only name
    // the whole text.
    if (const std::optional<QChar> uncarried = code128::firstUncarried(item.text))
        return QStringLiteral("The Character \"%1\" In %2 \"%3\" Cannot Be Printed In A Barcode")
            .arg(*uncarried, item.what, item.text);
    const std::optional<Code128> symbol = code128::encode(item.text);
    if (!symbol)
        return QStringLiteral("%1 \"%2\" Cannot Be Printed As A Barcode").arg(item.what, item.text);
    if (code128::widestModuleMm(*symbol, paper.labelWidthMm) < code128::kNarrowestModuleMm)
        return QStringLiteral("%1 \"%2\" Is Too Long For A %3 x %4 mm Label")
            .arg(item.what, item.text, millimetres(paper.labelWidthMm),
                 millimetres(paper.labelHeightMm));
    return std::nullopt;
}

std::optional<QString> firstRefusal(const LabelPrintout& labels) {
    for (const Label& label : labels.labels)
        for (const LabelItem& item : label.items)
            if (item.kind == LabelItem::Kind::Barcode)
                if (std::optional<QString> refusal = refusalOf(item, labels.paper))
                    return refusal;
    return std::nullopt;
}

}  // namespace

bool sendLabelsToPrinter(Printer& printer, Dialogs& dialogs, const LabelPrintout& labels) {
    if (const std::optional<QString> refusal = firstRefusal(labels)) {
        dialogs.inform(*refusal, messagetitle::info());
        return false;
    }
    return reportPrintResult(dialogs, printer.printLabels(labels));
}
