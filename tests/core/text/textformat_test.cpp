/*
 * Tests readFields, the common rule for reading a file's text into fields; crlfLines, which writes
 * lines as code-page bytes each ended by CRLF; and fieldLine, which quotes a value only where
 * readFields would otherwise change it. Then it tests listOrderLess and sortInListOrder on text,
 * and the same order on lines kept as code-page bytes, including merging two sorted halves.
 */
#include "core/text/textformat.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* text;
    QStringList fields;
};

class ReadFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadFields, FollowTheSharedReadingRule) {
    EXPECT_EQ(readFields(QString::fromLatin1(GetParam().text)), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFields,
    ::testing::Values(
        FieldCase{"", {}}, FieldCase{"kvtq\r\n", {QStringLiteral("kvtq")}},
        FieldCase{"  kvtq  \r\n", {QStringLiteral("kvtq")}},
        FieldCase{"\tkvtq\t\r\n", {QStringLiteral("kvtq")}},
        FieldCase{"a, b ,c\r\n", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        FieldCase{"a,\r\n", {QStringLiteral("a"), QString()}},
        FieldCase{"one\r\n\r\ntwo\r\n", {QStringLiteral("one"), QString(), QStringLiteral("two")}},
        FieldCase{"\" a, b \" rest, c\r\n", {QStringLiteral(" a, b "), QStringLiteral("c")}},
        FieldCase{"\"open to the end", {QStringLiteral("open to the end")}},
        FieldCase{"lf\nonly\n", {QStringLiteral("lf"), QStringLiteral("only")}},
        FieldCase{"no line end", {QStringLiteral("no line end")}},
        FieldCase{"ABC         B1          WIDGETS   ",
                  {QStringLiteral("ABC         B1          WIDGETS")}}));

TEST(CrlfLines, EndEveryLineWithCarriageReturnAndLineFeed) {
    // Blanks inside a line are kept, and an empty string still writes its CRLF.
    EXPECT_EQ(crlfLines({QStringLiteral("a"), QString(), QStringLiteral("b ")}),
              QByteArray("a\r\n\r\nb \r\n"));
    // No lines give no bytes, not a lone CRLF.
    EXPECT_EQ(crlfLines({}), QByteArray());
}

TEST(CrlfLines, WriteSingleBytesThatReadBackTheSame) {
    const QString text = QStringLiteral("CAF\u00c9 \u00a3");
    // É and £ are written as the single bytes 0xC9 and 0xA3.
    EXPECT_EQ(crlfLines({text}), QByteArray("CAF\xc9 \xa3\r\n"));
    // Writing and reading back give the same text, so the pair can be used for settings values.
    EXPECT_EQ(readFields(decodeFileText(crlfLines({text}))), QStringList{text});
}

TEST(FieldLine, ReadsBackAsTheOneValueItWasMadeOf) {
    // These values need quotes: blanks at the ends would be trimmed, and a comma would split the
    // field.
    for (const QString& value :
         {QString(), QStringLiteral("ORB SITE"), QStringLiteral("ORB, NORTH"),
          QStringLiteral(" leading"), QStringLiteral("trailing\t"), QStringLiteral("a\"b")})
        EXPECT_EQ(readFields(decodeFileText(crlfLines({fieldLine(value)}))), QStringList{value})
            << value.toStdString();
    EXPECT_EQ(fieldLine(QStringLiteral("ORB, NORTH")), QStringLiteral("\"ORB, NORTH\""));
    // A quote inside the value is left bare, and readFields gives it back unchanged.
    EXPECT_EQ(fieldLine(QStringLiteral("a\"b")), QStringLiteral("a\"b"));
}

}  // namespace

#include "core/text/codepage.h"
#include "core/text/codepagelines.h"
#include "core/text/listorder.h"

namespace {

TEST(ListOrder, SortingAWholeListOrdersAsComparingLineByLine) {
    // The list includes case pairs, leading punctuation and accented forms, so the order is not
    // plain code-unit order.
    QStringList lines = {QStringLiteral("b2"),
                         QStringLiteral("A10"),
                         QStringLiteral("a02"),
                         QStringLiteral("_x"),
                         QStringLiteral("[y"),
                         QStringLiteral("\u00e9t\u00e9"),
                         QStringLiteral("\u00c9T\u00c9 2"),
                         QStringLiteral("ZZZZ        text"),
                         QStringLiteral("a1"),
                         QStringLiteral("A1")};
    QStringList byComparison = lines;
    // A stable sort on the comparison is the reference, and sortInListOrder must give the same
    // list.
    std::stable_sort(byComparison.begin(), byComparison.end(), listOrderLess);
    sortInListOrder(lines);
    EXPECT_EQ(lines, byComparison);
    // a1 comes before A1 only because it came first, which shows the two compare equal.
    EXPECT_LT(lines.indexOf(QStringLiteral("a1")), lines.indexOf(QStringLiteral("A1")))
        << "equal lines keep their order";
}

// Lines kept as code-page bytes order as their decoded text, letters of the code page's own
// range (S, Z and OE with caron or ligature, Y with diaeresis) and accented ones folded alike, a
// zero byte and a line that is the beginning of another included; and sorting them in two
// halves and merging them leaves equal lines as they came.
TEST(ListOrder, LinesKeptAsBytesOrderAsTheirText) {
    // Every line here is meant as code-page bytes. QByteArray("a\0b", 3) keeps the zero byte,
    // which a plain literal would cut off.
    const QList<QByteArray> lines = {"\x8aTOCK",
                                     "\x9atock",
                                     "\x8c",
                                     "\x9c",
                                     "\x9f",
                                     "\xff",
                                     "\xc9T\xc9",
                                     "\xe9t\xe9",
                                     "z",
                                     "Z",
                                     "\x8e",
                                     "\x9e",
                                     QByteArray("a\0b", 3),
                                     "a",
                                     "ab",
                                     "A0000000000 long line",
                                     "a0000000000 long LINE",
                                     "a0000000000 long lime",
                                     "_x",
                                     "[y",
                                     "\x81",
                                     ""};
    // All 22 × 22 pairs are compared, including each line with itself and with the empty line.
    for (const QByteArray& a : lines)
        for (const QByteArray& b : lines)
            EXPECT_EQ(codePageListOrderLess(a, b),
                      listOrderLess(codepage::decode(a), codepage::decode(b)))
                << a.toHex().constData() << " " << b.toHex().constData();

    CodePageLines first, second;
    QStringList texts;
    // The first 11 lines go to one half and the other 11 to the second, so equal lines split
    // across both halves.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        (i < lines.size() / 2 ? first : second).append(lines[i]);
        texts.append(codepage::decode(lines[i]));
    }
    std::stable_sort(texts.begin(), texts.end(), listOrderLess);
    first.sortInListOrder();
    second.sortInListOrder();
    // The merge must match a stable sort of all texts, so among equal lines those of the first
    // half come out first.
    EXPECT_EQ(CodePageLines::merged(std::move(first), std::move(second)).texts(), texts);
}

}  // namespace
