#pragma once

// Lets GoogleTest show Qt strings and byte arrays as text in its failure messages. Included in
// every test source by the build.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

// And what a spreadsheet reader told, as the JSON it was.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

inline void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonValue& value, std::ostream* out) {
    PrintTo(QJsonArray{value}, out);
}
