/*
 * Builds a few stock lines through the program's own line builder and writes them into a data
 * folder as CRLF stock files named by code, plus a file listing two of the codes.
 */
#include "support/stockfixture.h"

#include "core/stock/stockline.h"
#include "core/text/textformat.h"
#include "support/tempinstall.h"

QString StockFixture::abcInA10() {
    // The built line is read back through readFields and its first field kept, so a test compares
    // with the line as it reads back; a line that reads back to nothing gives an empty string.
    return readFields(stockline::build(QStringLiteral("ABC123"), QStringLiteral("B2"),
                                       QStringLiteral("BLUE WIDGET"), QStringLiteral("10"),
                                       QStringLiteral("A10")))
        .value(0);
}

QString StockFixture::abcInA02() {
    return readFields(stockline::build(QStringLiteral("ABC123"), QStringLiteral("B1"),
                                       QStringLiteral("BLUE WIDGET"), QStringLiteral("2.5"),
                                       QStringLiteral("A02")))
        .value(0);
}

QString StockFixture::xyzBonded() {
    // The line is quarantined after the read-back, with "WET" as the reason.
    return stockline::quarantined(
        readFields(stockline::build(QStringLiteral("XYZ"), QStringLiteral("B9"),
                                    QStringLiteral("GREEN BOX"), QStringLiteral("4"),
                                    QStringLiteral("A02")))
            .value(0),
        QStringLiteral("WET"));
}

QString StockFixture::lowerCase() {
    return readFields(stockline::build(QStringLiteral("low1"), QStringLiteral("b1x"),
                                       QStringLiteral("small parts"), QStringLiteral("3"),
                                       QStringLiteral("c01")))
        .value(0);
}

void StockFixture::writeInto(const QString& dataFolder) {
    // Names are appended to dataFolder directly, so it must end with a separator.
    writeBytes(dataFolder + QStringLiteral("ABC123"), crlfLines({abcInA10(), abcInA02()}));
    writeBytes(dataFolder + QStringLiteral("XYZ"), crlfLines({xyzBonded()}));
    // The file is named in upper case although the line holds "low1" as typed.
    writeBytes(dataFolder + QStringLiteral("LOW1"), crlfLines({lowerCase()}));
    writeBytes(dataFolder + QStringLiteral("alldat"), "ABC123\r\nXYZ\r\n");
}
