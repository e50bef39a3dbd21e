// A stock file: its lines as every listing, stock sheet and change reads them, the fields cut
// from each line by column, the lines the changes of a selected line write, and the backup's
// check of whether the bytes still read as stock lines, and the listings' order of the lines.
#include "core/backup/stockdamage.h"
#include "core/reports/stocksheetrows.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/codepagelines.h"
#include "core/text/fields.h"
#include "core/text/listorder.h"
#include "core/text/numbers.h"
#include "core/text/textformat.h"
#include "fuzzinput.h"

#include <algorithm>
#include <cmath>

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

    // Kept as bytes, the lines read, order and cut by column as their decoded text does, in one
    // list or in two halves merged.
    CodePageLines first, second;
    qsizetype read = 0;
    fields::forEachField(QByteArrayView(bytes), [&](QByteArrayView line) {
        require(codepage::decode(line) == lines[read], "a line kept as bytes reads as its text");
        require(stockline::quantityValue(line) == stockline::quantityValue(lines[read]) ||
                    std::isnan(stockline::quantityValue(lines[read])),
                "a quantity read from bytes is that of the text");
        require(codepage::decode(stockline::stockCode(line)) == stockline::stockCode(lines[read]),
                "a stock code cut from bytes is that of the text");
        (read++ < lines.size() / 2 ? first : second).append(line);
    });
    first.sortInListOrder();
    second.sortInListOrder();
    require(CodePageLines::merged(std::move(first), std::move(second)).texts() == reference,
            "lines kept as bytes stand in the list order of their text");

    stockdamage::readsAsStockLines(bytes);
    return 0;
}
