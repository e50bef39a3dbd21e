// A stock file: its lines as every listing, stock sheet and change reads them, the fields cut
// from each line by column, the lines the changes of a selected line write, and the backup's
// check of whether the bytes still read as stock lines.
#include "core/backup/stockdamage.h"
#include "fuzzinput.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"
#include "core/text/textformat.h"
#include "core/reports/stocksheetrows.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fileBytes(data, size);

    const QStringList lines = readFileFields(bytes);
    // The listings' shortcut for lines without a comma must read as the general rule does.
    require(lines == readFields(codepage::decode(bytes)),
            "a file's fields are those of its decoded text");
    for (const QString& line : lines) {
        stockline::stockCode(line);
        stockline::description(line);
        numberText(stockline::quantityValue(line));
        for (const auto kind :
             {stocksheetrows::Kind::ByLocation, stocksheetrows::Kind::ByStockCode})
            stocksheetrows::matchingRow(line, kind, stocksheetrows::Match::WithinKey,
                                        QStringLiteral("A"));
        stockchange::issuePart(line, 1.5);
        stockchange::issueAll(line);
        stockchange::amend(line, QStringLiteral("0"), QString());
        // Quarantine refuses a line that reaches the marker's column.
        if (stockline::canBeQuarantined(line) && !stockline::isQuarantined(line))
            require(stockline::isQuarantined(stockline::quarantined(line, QStringLiteral("wet"))),
                    "a quarantined line reads as quarantined");
    }

    stockdamage::readsAsStockLines(bytes);
    return 0;
}
