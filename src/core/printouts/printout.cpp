#include "core/printouts/printout.h"

#include <algorithm>

namespace {

// How far the continuation of a long line stands in, so it is seen to go on the line above.
constexpr int kContinuationIndent = 4;

}  // namespace

Printout Printout::titled(const QString& name, int fontSize, int indent, const QString& title,
                          bool bold) {
    Printout printout;
    printout.name = name;
    printout.fontSize = fontSize;
    printout.add(QString(indent, u' ') + title, bold);
    return printout;
}

Printout Printout::titledAndDated(const QString& name, int fontSize, int indent,
                                  const QString& title, const QList<Line>& beforeDate,
                                  const QString& dateLine) {
    Printout printout = titled(name, fontSize, indent, title);
    printout.lines.append(beforeDate);
    printout.add(dateLine);
    printout.addEmpty();
    return printout;
}

QList<Printout::Line> Printout::allLines() const {
    QList<Line> all = lines;
    all.reserve(lineCount());
    for (qsizetype i = 0; i < body.count; ++i)
        all.append(body.lineAt(i));
    return all;
}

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
