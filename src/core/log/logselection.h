#pragma once

#include <QString>
#include <QStringList>

// What the log viewer lists of the log's fields.
namespace logselection {

struct Selection {
    QStringList lines;             // four per kept record, in file order
    bool cutInsideRecord = false;  // the log ends inside a record; the lines before it are kept
};

// Records whose kind line holds `word` ("Addition", "Issue", "Amend"); case counts.
Selection byKind(const QStringList& logFields, const QString& word);

// Records whose detail line holds `text` (the caller upper-cases it); case counts.
Selection byDetail(const QStringList& logFields, const QString& text);

}  // namespace logselection
