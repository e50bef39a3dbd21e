#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The history of cleared days: the folder "History" of the data folder holds one file for each
// day on which the log was cleared, "yyyy-MM-dd.eod", holding the cleared records unchanged, in
// the order they were cleared.
namespace historyfiles {

inline const QString kFolder = QStringLiteral("History");

QString fileName(const QDate& day);
// The day a history file is of; nothing for any other name.
std::optional<QDate> dayOf(const QString& fileName);

}  // namespace historyfiles
