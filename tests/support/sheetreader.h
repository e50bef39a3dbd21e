#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <QString>
#include <initializer_list>

// What a real spreadsheet reader (openpyxl, or Python's csv module for a .csv) finds in a saved
// list: see read_sheet.py. Fails the calling test when the reader cannot run.
QJsonObject readSheetBack(const QString& path);

// A row of texts as the reader gives it.
QJsonArray strings(std::initializer_list<const char*> texts);
