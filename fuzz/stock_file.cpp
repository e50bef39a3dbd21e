// A stock file: its lines as every listing, stock sheet and change reads them, the fields cut
// from each line by column, the lines the changes of a selected line write, and the backup's
// check of whether the bytes still read as stock lines, and the listings' order of the lines.
#include "core/backup/stockdamage.h"
#include "fuzzinput.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"
#include "core/text/numbers.h"
#include "core/text/textformat.h"
#include "core/reports/stocksheetrows.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"

#include <algorithm>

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
            if (stocksheetrows::matches(line, kind, stocksheetrows::Match::WithinKey,
                                        QStringLiteral("A")))
                stocksheetrows::row(line, kind);
        stockchange::issuePart(line, 1.5);
        stockchange::issueAll(line);
        stockchange::amend(line, QStringLiteral("0"), QString());
        // Quarantine refuses a line that reaches the marker's column.
        if (stockline::canBeQuarantined(line) && !stockline::isQuarantined(line))
            require(stockline::isQuarantined(stockline::quarantined(line, QStringLiteral("wet"))),
                    "a quarantined line reads as quarantined");
    }

    // The listings' sort by packed keys must order as one stable sort of the whole list does.
    QStringList sorted = lines;
    sortInListOrder(sorted);
    QStringList reference = lines;
    std::stable_sort(reference.begin(), reference.end(), listOrderLess);
    require(sorted == reference, "the sorted lines stand in list order, equals as they came");

    stockdamage::readsAsStockLines(bytes);
    return 0;
}
