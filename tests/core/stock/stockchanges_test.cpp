/*
 * Checks the fixed-column stock-line edits: issuing part or all of a line, amending its quantity
 * or location, and applying a replace-or-remove rule to a list of lines, along with the picking
 * sheet's printed layout. An issue gives three results from one line: the line left in stock
 * (absent when nothing is left), the detail logged with the issued quantity, and a picking line
 * that puts the location first. In `kLine`, code, batch and description take 66 characters, the
 * quantity field starts at index 66 with index 65 as its sign, and the location follows 8
 * characters later.
 */
#include "core/stock/stockchanges.h"
#include "core/printouts/pickingsheet.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockline.h"

#include <gtest/gtest.h>

namespace {

// A line of 10 in A1 as read back from its file (without trailing blanks).
const QString kLine =
    QStringLiteral("ABC123      B1          BLUE WIDGET                               10      A1");

TEST(IssuePart, LeavesTheRestFromColumn66WithTheSignBlank) {
    // Issuing 4 of 10 leaves 6.
    const stockchange::Issue issue = stockchange::issuePart(kLine, 4);
    ASSERT_TRUE(issue.newLine);
    const QString head = QStringLiteral("ABC123      B1          BLUE WIDGET");
    // 35 characters of code, batch and description plus 31 blanks reach index 66. Then come the
    // 8-character quantity and the 12-character location, 86 characters in all, with the trailing
    // blanks restored.
    EXPECT_EQ(*issue.newLine, head + QString(31, u' ') + QStringLiteral("6       A1          "));
    EXPECT_EQ(issue.newLine->mid(65, 2), QStringLiteral(" 6"));
    EXPECT_EQ(issue.logDetail, head + QString(31, u' ') + QStringLiteral("4       A1          "));
    EXPECT_EQ(issue.logDetail.size(), 86);
    // The picking line starts with the 12-character location; 12 + 35 + 30 places the issued
    // quantity at index 77.
    EXPECT_EQ(issue.pickingLine, QStringLiteral("A1          ") + head + QString(30, u' ') + u'4');
    EXPECT_EQ(issue.pickingLine.indexOf(u'4'), 77);
}

TEST(IssuePart, KeepsDecimalsAndRemovesAnEmptiedLine) {
    const QString decimal = QStringLiteral(
        "ABC123      B1          BLUE WIDGET                               7.5     A1");
    // 7.5 − 2.3 comes out as exactly "5.2", with no floating-point residue.
    EXPECT_EQ(stockchange::issuePart(decimal, 2.3).newLine->mid(65, 9),
              QStringLiteral(" 5.2     "));
    // The log detail holds the amount issued, not what remains.
    EXPECT_EQ(stockchange::issuePart(decimal, 2.3).logDetail.mid(66, 8),
              QStringLiteral("2.3     "));
    // Issuing the whole 10 empties the line, so no new line is given.
    EXPECT_FALSE(stockchange::issuePart(kLine, 10).newLine);
    // A negative issue puts stock back onto the line.
    EXPECT_EQ(stockchange::issuePart(kLine, -5).newLine->mid(65, 9), QStringLiteral(" 15      "));
    EXPECT_EQ(stockchange::issuePart(kLine, -5).pickingLine.mid(77), QStringLiteral("-5"));
}

// `issueAll` copies the quantity text with its padding instead of recomputing it.
TEST(IssueAll, TakesTheQuantityTextAsItStands) {
    const stockchange::Issue issue = stockchange::issueAll(kLine);
    EXPECT_FALSE(issue.newLine);
    EXPECT_EQ(issue.pickingLine.mid(77), QStringLiteral("10       "));
    EXPECT_EQ(issue.logDetail.mid(66, 8), QStringLiteral("10      "));
}

// The quantity and location boxes as typed, the expected kind, the expected quantity-and-location
// tail, and whether the line stays.
struct AmendCase {
    const char* quantity;
    const char* location;
    const char* kind;
    const char* amended;
    bool keeps;
};

class Amend : public ::testing::TestWithParam<AmendCase> {};

TEST_P(Amend, BuildsTheAmendedLineFromTheBoxesThatAreFilled) {
    // Arguments are the line, the quantity box and the location box.
    const stockchange::Amend amended = stockchange::amend(
        kLine, QString::fromLatin1(GetParam().quantity), QString::fromLatin1(GetParam().location));
    EXPECT_EQ(amended.kind, QString::fromLatin1(GetParam().kind));
    EXPECT_EQ(amended.amendedLine,
              QStringLiteral("ABC123      B1          BLUE WIDGET                               ") +
                  QString::fromLatin1(GetParam().amended));
    EXPECT_EQ(amended.keepsLine, GetParam().keeps);
}

// Rows in order: a quantity alone changes only the quantity; a location alone is uppercased; "0"
// alongside a location leaves the quantity at 10; "012" is stored as 12; two empty boxes amend the
// line to zero and drop it.
INSTANTIATE_TEST_SUITE_P(
    Table, Amend,
    ::testing::Values(AmendCase{"12", "", "Amend Stock Item", "12      A1", true},
                      AmendCase{"", "b7", "Amend Stock Item", "10      B7", true},
                      AmendCase{"0", "b7", "Amend Stock Item", "10      B7", true},
                      AmendCase{"012", "b7", "Amend Stock Item", "12      B7", true},
                      AmendCase{"", "", "Stock Item Amended To Zero", "0       A1", false}));

TEST(Amend, KeepsTheQuarantineMarkerOnAQuantityChangeOnly) {
    // The quarantine marker sits after the location field.
    const QString bonded = stockline::quarantined(kLine, QStringLiteral("damaged"));
    const stockchange::Amend quantity = stockchange::amend(bonded, QStringLiteral("3"), QString());
    // A quantity change keeps " BONDED " after the location; a location change gives a line
    // without the marker.
    EXPECT_EQ(quantity.amendedLine.mid(66), QStringLiteral("3       A1         BONDED "));
    EXPECT_TRUE(stockline::isQuarantined(quantity.amendedLine));
    EXPECT_FALSE(stockline::isQuarantined(
        stockchange::amend(bonded, QString(), QStringLiteral("C3")).amendedLine));
}

TEST(Amend, OfALineOfZeroToANewLocationEmptiesIt) {
    const QString zero = QStringLiteral(
        "ABC123      B1          BLUE WIDGET                               0       A1");
    // Moving a line of 0 counts as amending it to zero, so the line goes.
    const stockchange::Amend amended = stockchange::amend(zero, QString(), QStringLiteral("C3"));
    EXPECT_EQ(amended.kind, QStringLiteral("Stock Item Amended To Zero"));
    EXPECT_FALSE(amended.keepsLine);
}

TEST(LineRule, ChangesTheFirstOrEveryIdenticalLine) {
    const QStringList lines = {QStringLiteral("other"), QStringLiteral("same"),
                               QStringLiteral("same"), QStringLiteral("same")};
    // `FirstMatch` replaces only the first identical line; a `nullopt` replacement removes it
    // instead.
    EXPECT_EQ(*applyLineRule(lines, QStringLiteral("same"),
                             {LineRule::Scope::FirstMatch, QStringLiteral("new")}),
              (QStringList{QStringLiteral("other"), QStringLiteral("new"), QStringLiteral("same"),
                           QStringLiteral("same")}));
    EXPECT_EQ(
        *applyLineRule(lines, QStringLiteral("same"), {LineRule::Scope::FirstMatch, std::nullopt}),
        (QStringList{QStringLiteral("other"), QStringLiteral("same"), QStringLiteral("same")}));
    // `EveryMatch` replaces all three identical lines.
    EXPECT_EQ(*applyLineRule(lines, QStringLiteral("same"),
                             {LineRule::Scope::EveryMatch, QStringLiteral("B")}),
              (QStringList{QStringLiteral("other"), QStringLiteral("B"), QStringLiteral("B"),
                           QStringLiteral("B")}));
    // With no matching line, no list comes back at all.
    EXPECT_FALSE(applyLineRule(lines, QStringLiteral("gone"),
                               {LineRule::Scope::EveryMatch, QStringLiteral("B")}));
}

TEST(PickingSheet, PrintsTheHeadingsThenEveryLineDoubleSpaced) {
    // The station name "Van 3" is put into the second heading.
    const Printout sheet = pickingsheet::build(
        QStringLiteral("Van 3"),
        {QStringLiteral("A02         X 4"), pickingsheet::textLine(QStringLiteral("Fragile"))});
    EXPECT_EQ(sheet.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(sheet.fontSize, 11);
    // After the headings and the column titles, each line is followed by an empty one. A text line
    // is printed with "ZZZZ" in the location column.
    const QList<Printout::Line> expected = {
        {QStringLiteral("                                    PICKING LIST"), false},
        {QString(), false},
        {QStringLiteral("   PICKING LIST FOR Van 3"), true},
        {QString(), true},
        {QStringLiteral(
             "   PLEASE TICK QUANTITY WHEN PICKED AND ENSURE ALL CARRIER DETAILS ARE COMPLETED"),
         true},
        {QString(), false},
        {QStringLiteral(
             "Loc         Part No.    Batch       Description                              Qty"),
         false},
        {QString(), false},
        {QStringLiteral("A02         X 4"), false},
        {QString(), false},
        {QStringLiteral("ZZZZ        Fragile"), false},
        {QString(), false}};
    EXPECT_EQ(sheet.lines, expected);
}

}  // namespace
