#include "core/printouts/sendtoprinter.h"

#include <algorithm>

namespace {

// How far the continuation of a long line stands in, so it is seen to go on the line above.
constexpr int kContinuationIndent = 4;

}  // namespace

QStringList wrappedToWidth(const QString& text, int columns) {
    // A page too narrow for the indent still prints every character.
    columns = std::max(columns, 2 * kContinuationIndent);
    QStringList pieces;
    QString indent;
    qsizetype at = 0;
    while (text.size() - at > columns - indent.size()) {
        const qsizetype width = columns - indent.size();
        // A piece ends at a blank where one stands in its second half, so no word is split.
        qsizetype cut = at + width;
        const qsizetype blank = text.lastIndexOf(u' ', cut);
        if (blank > at + width / 2)
            cut = blank;
        QString piece = indent + text.mid(at, cut - at);
        while (piece.endsWith(u' '))
            piece.chop(1);
        pieces.append(piece);
        at = cut;
        while (at < text.size() && text[at] == u' ')
            ++at;
        if (at == text.size())
            return pieces;  // only blanks were left
        indent = QString(kContinuationIndent, u' ');
    }
    pieces.append(indent + text.mid(at));
    return pieces;
}

bool sendToPrinter(Printer& printer, Dialogs& dialogs, const Printout& printout) {
    const PrintResult result = printer.print(printout);
    switch (result.outcome) {
        case PrintResult::Outcome::Printed:
            return true;
        case PrintResult::Outcome::SavedAsPdf:
            dialogs.inform(
                QStringLiteral("No Printer Is Installed, The Printout Was Saved As\r\n") +
                    result.detail,
                messagetitle::orbInfo());
            return true;
        case PrintResult::Outcome::Failed:
            break;
    }
    dialogs.inform(QStringLiteral("The Printout Could Not Be Printed\r\n") + result.detail,
                   messagetitle::orbError());
    return false;
}

bool printerIsReady(Dialogs& dialogs) {
    return dialogs.message(QStringLiteral("Is The Printer Ready ?"), Dialogs::Buttons::YesNo,
                           messagetitle::info()) == Dialogs::Answer::Yes;
}
