#pragma once

#include <QString>

#include <optional>

// The lines that the commands changing a selected stock line (in its read form) write: what the
// stock line becomes, the log's detail line and the picking list line. Checks are the callers'.
// Quarantine and release change no quantity: stockline marks and unmarks a line.
namespace stockchange {

struct Issue {
    QString pickingLine;
    QString logDetail;
    std::optional<QString> newLine;  // nothing: the line leaves the file
    bool fits = true;                // whether what is left fits the quantity columns
};

// Issue Stock of `quantity` from the selected line; what is left stays on it.
Issue issuePart(const QString& selected, double quantity);

// Issue All: the whole line, whatever its quantity text.
Issue issueAll(const QString& selected);

struct Amend {
    QString kind;  // the log record's kind line
    QString amendedLine;
    bool keepsLine = true;  // false: amended to zero, the line leaves the file
    bool fits = true;       // whether the new quantity fits the quantity columns
};

// Amend Stock with the quantity and location boxes' texts: an empty location keeps the old one
// and its quarantine marker; a zero quantity with a new location keeps the old quantity.
Amend amend(const QString& selected, const QString& quantityText, const QString& location);

}  // namespace stockchange
