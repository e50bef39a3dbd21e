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
        FieldCase{"", {}},
        FieldCase{"kvtq\r\n", {QStringLiteral("kvtq")}},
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
    EXPECT_EQ(crlfLines({QStringLiteral("a"), QString(), QStringLiteral("b ")}),
              QByteArray("a\r\n\r\nb \r\n"));
    EXPECT_EQ(crlfLines({}), QByteArray());
}

TEST(CrlfLines, WriteSingleBytesThatReadBackTheSame) {
    const QString text = QStringLiteral("CAF\u00c9 \u00a3");
    EXPECT_EQ(crlfLines({text}), QByteArray("CAF\xc9 \xa3\r\n"));
    EXPECT_EQ(readFields(decodeFileText(crlfLines({text}))), QStringList{text});
}

TEST(FieldLine, ReadsBackAsTheOneValueItWasMadeOf) {
    for (const QString& value :
         {QString(), QStringLiteral("ORB SITE"), QStringLiteral("ORB, NORTH"),
          QStringLiteral(" leading"), QStringLiteral("trailing\t"), QStringLiteral("a\"b")})
        EXPECT_EQ(readFields(decodeFileText(crlfLines({fieldLine(value)}))), QStringList{value})
            << value.toStdString();
    EXPECT_EQ(fieldLine(QStringLiteral("ORB, NORTH")), QStringLiteral("\"ORB, NORTH\""));
    EXPECT_EQ(fieldLine(QStringLiteral("a\"b")), QStringLiteral("a\"b"));
}

}  // namespace

#include "core/text/listorder.h"

namespace {

TEST(ListOrder, SortingAWholeListOrdersAsComparingLineByLine) {
    QStringList lines = {QStringLiteral("b2"), QStringLiteral("A10"), QStringLiteral("a02"), QStringLiteral("_x"),
                         QStringLiteral("[y"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u00c9T\u00c9 2"),
                         QStringLiteral("ZZZZ        text"), QStringLiteral("a1"), QStringLiteral("A1")};
    QStringList byComparison = lines;
    std::stable_sort(byComparison.begin(), byComparison.end(), listOrderLess);
    sortInListOrder(lines);
    EXPECT_EQ(lines, byComparison);
    EXPECT_LT(lines.indexOf(QStringLiteral("a1")), lines.indexOf(QStringLiteral("A1"))) << "equal lines keep their order";
}

}  // namespace
