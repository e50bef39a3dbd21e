#include "core/sheets/csvfile.h"

#include "core/sheets/cellformat.h"

namespace sheets {
namespace {

constexpr qsizetype kRowsBetweenProgress = 1024;

// A field: its text, and whether the cell held text, which a spreadsheet might take for a
// formula (a number, a date or a time it never does).
struct Field {
    QString text;
    bool isText = false;
};

void appendField(QByteArray& out, Field field) {
    QString& text = field.text;
    if (field.isText && readsAsFormula(text))
        text.prepend(u'\'');
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted) {
        out += text.toUtf8();
        return;
    }
    out += '"';
    out += text.replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8();
    out += '"';
}

void appendRow(QByteArray& out, const QList<Field>& fields, qsizetype columns) {
    for (qsizetype i = 0; i < columns; ++i) {
        if (i > 0)
            out += ',';
        appendField(out, i < fields.size() ? fields[i] : Field{});
    }
    out += "\r\n";
}

}  // namespace

MadeFile csvFile(const Table& table, Progress& progress) {
    MadeFile made;
    made.bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    QList<Field> fields;
    // Headings are the program's own words; none begins like a formula.
    for (const Column& column : table.columns)
        fields.append({column.heading, false});
    appendRow(made.bytes, fields, table.columns.size());
    for (qsizetype i = 0; i < table.rowCount; ++i) {
        if (i % kRowsBetweenProgress == 0 && !progress.carryOn(i, table.rowCount))
            return {MadeFile::Outcome::Cancelled, {}, {}};
        fields.clear();
        for (const Cell& cell : table.row(i))
            fields.append({cellText(cell), std::holds_alternative<QString>(cell)});
        appendRow(made.bytes, fields, table.columns.size());
    }
    progress.carryOn(table.rowCount, table.rowCount);
    return made;
}

}  // namespace sheets
