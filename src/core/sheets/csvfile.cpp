#include "core/sheets/csvfile.h"

#include "core/sheets/cellformat.h"

namespace sheets {
namespace {

constexpr qsizetype kRowsBetweenProgress = 1024;

void appendField(QByteArray& out, QString text, Kind kind) {
    if (kind == Kind::Text && readsAsFormula(text))
        text.prepend(u'\'');
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') ||
                        text.contains(u'\n');
    if (!quoted) {
        out += text.toUtf8();
        return;
    }
    out += '"';
    out += text.replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8();
    out += '"';
}

void appendRow(QByteArray& out, const QList<QString>& fields, const QList<Column>& columns) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, i < fields.size() ? fields[i] : QString(), columns[i].kind);
    }
    out += "\r\n";
}

}  // namespace

MadeFile csvFile(const Table& table, Progress& progress) {
    MadeFile made;
    made.bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    QList<QString> fields;
    for (const Column& column : table.columns)
        fields.append(column.heading);
    // Headings are the program's own words; none begins like a formula.
    appendRow(made.bytes, fields, QList<Column>(table.columns.size()));
    for (qsizetype i = 0; i < table.rowCount; ++i) {
        if (i % kRowsBetweenProgress == 0 && !progress.carryOn(i, table.rowCount))
            return {MadeFile::Outcome::Cancelled, {}, {}};
        fields.clear();
        for (const Cell& cell : table.row(i))
            fields.append(cellText(cell));
        appendRow(made.bytes, fields, table.columns);
    }
    progress.carryOn(table.rowCount, table.rowCount);
    return made;
}

}  // namespace sheets
