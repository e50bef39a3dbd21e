/*
 * Checks the fixed-column stock line and the rules for stock file names. stockline::build pads the
 * code and batch to 12 columns each, the description to 42, the quantity to 8 and the location to
 * 12, and upper-cases the description and location. The field readers cut those same columns back
 * out of a line as read. Quarantine marks go after the 86-column line. stockname decides which
 * stock codes may name a file in the data folder.
 */
#include "core/stock/stockline.h"
#include "core/folder/stockname.h"

#include <gtest/gtest.h>

namespace {

TEST(StockLine, IsBuiltInItsColumns) {
    const QString line = stockline::build(QStringLiteral("abc123"), QStringLiteral("b7"),
                                          QStringLiteral("blue widgets"), QStringLiteral("12"),
                                          QStringLiteral("a02"));
    // Traced: code 0-11, batch 12-23, description 24-65, quantity 66-73, location 74-85, which
    // makes 86 in all; the code and batch keep their case.
    EXPECT_EQ(line,
              QStringLiteral("abc123      b7          BLUE WIDGETS                              "
                             "12      A02         "));
    EXPECT_EQ(line.size(), 86);
    EXPECT_EQ(line.mid(66, 2), QStringLiteral("12"));
    EXPECT_EQ(line.mid(74, 3), QStringLiteral("A02"));
}

TEST(StockLine, FieldsAreCutByPositionFromALineAsRead) {
    const QString asRead = QStringLiteral(
        "ABC123      B7          BLUE WIDGETS                              12.5A   A02");
    // stockCode takes only the first 10 columns, while stockCodeField takes all 12 with their
    // blanks.
    EXPECT_EQ(stockline::stockCode(asRead), QStringLiteral("ABC123    "));
    EXPECT_EQ(stockline::description(asRead), QStringLiteral("BLUE WIDGETS").leftJustified(40));
    EXPECT_EQ(stockline::stockCodeField(asRead), QStringLiteral("ABC123      "));
    EXPECT_EQ(stockline::batchField(asRead), QStringLiteral("B7          "));
    // The quantity field is the raw 8 columns, trailing letter included, yet quantityValue still
    // reads 12.5 from it.
    EXPECT_EQ(stockline::quantityField(asRead), QStringLiteral("12.5A   "));
    EXPECT_DOUBLE_EQ(stockline::quantityValue(asRead), 12.5);
    EXPECT_EQ(stockline::location(asRead), QStringLiteral("A02"));
    // A line too short for a field gives a blank 40-column description, a quantity of 0 and a null
    // location rather than failing.
    EXPECT_EQ(stockline::description(QStringLiteral("SHORT")), QString(40, u' '));
    EXPECT_DOUBLE_EQ(stockline::quantityValue(QStringLiteral("SHORT")), 0);
    EXPECT_EQ(stockline::location(QStringLiteral("SHORT")), QString());
}

// Quantities that issues and amendments leave fill all eight columns, up to the location.
TEST(StockLine, TheQuantityIsTheWholeFieldUpToTheLocation) {
    // Each value is at most eight characters, so the longest reaches column 73 with no blank
    // before the location at 74, and it must still read back whole.
    for (const char* quantity : {"1234567", "999.999", "-1234567", "12345678"}) {
        const QString line =
            stockline::build(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D"),
                             QString::fromLatin1(quantity), QStringLiteral("L1"));
        EXPECT_EQ(stockline::quantityField(line).trimmed(), QString::fromLatin1(quantity));
        EXPECT_DOUBLE_EQ(stockline::quantityValue(line), QByteArray(quantity).toDouble());
    }
}

// A line of 10 in A1 as read back from its file (without trailing blanks).
const QString kUnmarked =
    QStringLiteral("ABC123      B1          BLUE WIDGET                               10      A1");

TEST(Quarantine, MarksFromColumn86AndReleaseGivesTheLineBack) {
    // The unmarked line is 78 characters, so quarantined pads it out to index 85 before BONDED,
    // and the reason, upper-cased, starts ten columns later at 95.
    const QString bonded = stockline::quarantined(kUnmarked, QStringLiteral("wet, boxes"));
    EXPECT_EQ(bonded.mid(84), QStringLiteral(" BONDED    WET, BOXES"));
    EXPECT_EQ(bonded.indexOf(QStringLiteral("BONDED")), 85);
    EXPECT_EQ(bonded.indexOf(QStringLiteral("WET")), 95);
    EXPECT_TRUE(stockline::isQuarantined(bonded));
    EXPECT_FALSE(stockline::isQuarantined(kUnmarked));
    // released leaves the padding behind, so the result is trimmed before comparing.
    EXPECT_EQ(stockline::released(bonded).trimmed(), kUnmarked);
}

struct NameCase {
    const char* name;
    bool safe;
};

class StockName : public ::testing::TestWithParam<NameCase> {};

TEST_P(StockName, IsSafeOnlyWhenItStaysAPlainNameInTheFolder) {
    EXPECT_EQ(stockname::isSafe(QString::fromLatin1(GetParam().name)), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockName,
    ::testing::Values(NameCase{"ABC123", true}, NameCase{"abc 12", true}, NameCase{"A-1_2.3", true},
                      NameCase{"", false}, NameCase{"../etc", false}, NameCase{"a/b", false},
                      NameCase{"a\\b", false}, NameCase{"C:", false}, NameCase{"a*", false},
                      NameCase{"a?", false}, NameCase{"a\"b", false}, NameCase{"<a>", false},
                      NameCase{"a|b", false}, NameCase{"a\tb", false}, NameCase{".lock", false},
                      NameCase{" ABC", false}, NameCase{"eod", false}, NameCase{"EOD", false},
                      NameCase{"Temp", false}, NameCase{"ALLDAT", false}, NameCase{"Data1", false},
                      NameCase{"warning.txt", false}, NameCase{"backup", false},
                      NameCase{"History", false}, NameCase{"HISTORY", false},
                      NameCase{"previous", false}, NameCase{"Backup.TXT", false},
                      NameCase{"con", false}, NameCase{"PRN", false}, NameCase{"aux", false},
                      NameCase{"Nul.txt", false}, NameCase{"com1.abc", false},
                      NameCase{"COM9", false}, NameCase{"LPT9.x", false},
                      NameCase{"lpt1.a.b", false}, NameCase{"NUL .txt", false},
                      NameCase{"CONS", true}, NameCase{"COM10", true}, NameCase{"LPT0", true},
                      NameCase{"CONTAINER", true}, NameCase{"COM", true}, NameCase{"A.CON", true},
                      NameCase{"Histories", true}, NameCase{"Backup.txt2", true}));

TEST(StockName, IsTheCodeWithoutItsTrailingBlanks) {
    // Only trailing blanks go; a leading blank is kept, so " A B" stays unsafe by the rule above.
    EXPECT_EQ(stockname::fromCode(QStringLiteral("ABC   ")), QStringLiteral("ABC"));
    EXPECT_EQ(stockname::fromCode(QStringLiteral(" A B ")), QStringLiteral(" A B"));
}

}  // namespace
