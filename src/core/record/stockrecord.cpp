#include "core/record/stockrecord.h"

#include "core/text/textformat.h"

FileResult<QStringList> StockRecord::readStockLines(const QString& name) {
    const FileResult<QByteArray> bytes = readStock(name);
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
}
