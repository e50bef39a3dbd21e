#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <variant>

// A list as a spreadsheet sees it: named columns of one kind each, one row per stock line or
// record. Rows are made one at a time as they are written, so a list of 200,000 stock codes
// never stands in memory twice.
namespace sheets {

enum class Kind {
    Text,    // codes, batches, descriptions: kept as typed ("000123", "1E5")
    Number,  // quantities, as the program reads them
    Date,
    Time,
};

struct Column {
    QString heading;
    Kind kind = Kind::Text;
    // Whether a total of the column stands under the rows, as the printout shows one.
    bool totalled = false;
};

// An empty cell, text, a number, a date or a time of day; the column says which it should be.
using Cell = std::variant<std::monostate, QString, double, QDate, QTime>;
using Row = QList<Cell>;

struct Table {
    QString name;      // "Full Stock List": names the sheet and the message
    QString fileStem;  // "stock-list": the offered file name begins with it
    QList<Column> columns;
    qsizetype rowCount = 0;
    std::function<Row(qsizetype)> row;  // the row at an index below rowCount
};

}  // namespace sheets
