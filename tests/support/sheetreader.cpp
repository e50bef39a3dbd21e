/*
 * Has an external Python script read a saved spreadsheet or CSV back and give its contents as a
 * JSON object. It also makes rows of expected texts to compare with.
 */
#include "support/sheetreader.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

QJsonObject readSheetBack(const QString& path) {
    QProcess reader;
    // Debian's own Python: python3-openpyxl is installed for it, whatever else is on the PATH.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(RADU2_TEST_SUPPORT "/read_sheet.py"), path});
    const bool ran = reader.waitForFinished(60000);
    const QByteArray out = reader.readAllStandardOutput();
    // The output is parsed even after a failure; output that is not a JSON object gives an empty
    // object.
    EXPECT_TRUE(ran && reader.exitCode() == 0)
        << "read_sheet.py (needs /usr/bin/python3 with python3-openpyxl) failed on "
        << path.toStdString() << ": " << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).object();
}

QJsonArray strings(std::initializer_list<const char*> texts) {
    QJsonArray array;
    // Texts are read as UTF-8, so expected rows may hold non-Latin characters.
    for (const char* text : texts)
        array.append(QString::fromUtf8(text));
    return array;
}
