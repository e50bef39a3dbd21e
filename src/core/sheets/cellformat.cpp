/*
 * Turns a cell's value into text and tells whether a text would be taken for a formula. The .csv
 * writer uses both, putting an apostrophe before text cells that readsAsFormula flags.
 */
#include "core/sheets/cellformat.h"

#include "core/text/numbers.h"

namespace sheets {

QString cellText(const Cell& cell) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& text) const { return text; }
        QString operator()(double number) const { return numberText(number); }
        QString operator()(const QDate& date) const { return date.toString(Qt::ISODate); }
        QString operator()(const QTime& time) const {
            return time.toString(QStringLiteral("HH:mm:ss"));
        }
    };
    return std::visit(Visitor{}, cell);
}

bool readsAsFormula(const QString& text) {
    // Empty text is never a formula, and front() must not be called on it.
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\t':
        case u'\r':
            return true;
        default:
            return false;
    }
}

}  // namespace sheets
