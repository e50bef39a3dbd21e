#include "core/labels/code128.h"

#include <gtest/gtest.h>

namespace {

// The bars of "AB" from the Code 128 table: start B, "A", "B", the check character
// (104 + 1 x 33 + 2 x 34) mod 103 = 102, and the stop; each 1 a dark module.
TEST(Code128, GivesTheBarsOfASymbolInModulesBetweenItsQuietZones) {
    const QString modules = QStringLiteral(
        "11010010000"
        "10100011000"
        "10001011000"
        "11110101110"
        "1100011101011");
    QList<QRectF> expected;
    for (qsizetype start = 0; start < modules.size();) {
        const qsizetype end =
            modules.indexOf(u'0', start) < 0 ? modules.size() : modules.indexOf(u'0', start);
        if (end > start)
            expected.append(QRectF(code128::kQuietZoneModules + start, 0, end - start, 1));
        start = end + 1;
    }

    const std::optional<Code128> symbol = code128::encode(QStringLiteral("AB"));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->widthModules, 10 + 57 + 10);
    EXPECT_EQ(symbol->bars, expected);
    EXPECT_DOUBLE_EQ(code128::widestModuleMm(*symbol, 19.25), 0.25);
}

// Only what a scanner reads back exactly: printable ASCII. "É" goes through FNC4, which zbar
// drops, reading "I"; "€" has no Latin-1 code at all.
TEST(Code128, RefusesWhatItCannotCarryAndCarriesTheRest) {
    struct Case {
        QString text;
        std::optional<QChar> uncarried;
    };
    const Case cases[] = {
        {QStringLiteral("AbCdEfGhIj"), std::nullopt},
        {QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~"), std::nullopt},
        {QStringLiteral("AB\u20AC1"), QChar(0x20AC)},
        {QStringLiteral("CAF\u00C9"), QChar(0xC9)},
        {QStringLiteral("A\tB"), QChar(u'\t')},
        {QStringLiteral("\u00A0"), QChar(0xA0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(code128::firstUncarried(c.text), c.uncarried);
        EXPECT_EQ(code128::encode(c.text).has_value(), !c.uncarried);
    }
    EXPECT_FALSE(code128::encode(QString()));
}

}  // namespace
