/*
 * Runs the stock reports over a temporary data folder filled from StockFixture. allstock gathers
 * the lines of every stock file, as text, as code-page bytes or as rows built from each line, and
 * sorts them into list order. stocksheetrows and stockprintouts turn lines into rows and
 * printouts, and printed() flattens a printout so whole layouts compare line by line. Large
 * folders and lists are checked against one stable sort of the whole. A planned I/O fault checks
 * that a failed read ends the listing and names the file.
 */
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/printouts/stockprintouts.h"
#include "core/reports/allstock.h"
#include "core/reports/stocksheetrows.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/codepage.h"
#include "core/text/listorder.h"
#include "support/fixedclock.h"
#include "support/stockfixture.h"
#include "support/tempinstall.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using stocksheetrows::Kind;
using stocksheetrows::Match;

// A fixed clock makes the date line read 12/12/2026 in every printout.
const FixedClock kClock({2026, 12, 12}, {17, 5, 9});

// Prefixes each line with "B|" when bold and " |" otherwise, so a layout and its weights compare
// as one list.
QStringList printed(const Printout& printout) {
    QStringList lines;
    for (const Printout::Line& line : printout.allLines())
        lines.append((line.bold ? QStringLiteral("B|") : QStringLiteral(" |")) + line.text);
    return lines;
}

// Wraps the lines in the shared code-page list that the printouts take.
std::shared_ptr<const CodePageLines> sharedLines(const QStringList& lines) {
    return std::make_shared<const CodePageLines>(CodePageLines::of(lines));
}

class Reports : public ::testing::Test {
protected:
    // Each test gets a new data folder in a temporary home, filled with the fixture's stock files.
    void SetUp() override { StockFixture::writeInto(folder.path()); }

    // Every stock line, sorted plainly so the result does not depend on the listing's own order.
    QStringList all() {
        QStringList lines =
            allstock::collect(folder, [](const QString& l) { return std::optional(l); }).value();
        lines.sort();
        return lines;
    }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
};

TEST_F(Reports, EveryStockLineIsVisitedAndTheFoldersOwnFilesSkipped) {
    QStringList expected = {StockFixture::abcInA10(), StockFixture::abcInA02(),
                            StockFixture::lowerCase(), StockFixture::xyzBonded()};
    expected.sort();
    EXPECT_EQ(all(), expected);
    EXPECT_EQ(folder.productLineCount().value(), 4) << "the left-over alldat counts too";
}

TEST_F(Reports, AStockFileThatCannotBeReadEndsTheVisitNamingIt) {
    // Turns either result type into a FileStatus that is set only on error, so both listings are
    // checked the same way.
    const auto failureOf = [](const auto& result) {
        return result.ok() ? FileStatus() : FileStatus(result.error());
    };
    const std::function<FileStatus()> listings[] = {
        [&] {
            return failureOf(
                allstock::collect(folder, [](const QString& l) { return std::optional(l); }));
        },
        [&] { return failureOf(allstock::collectLines(folder)); }};
    for (const auto& listing : listings) {
        // An EIO fault is planned for the listing's system calls and cleared before any assertion.
        // An early ASSERT return therefore never leaves it planned for the next listing or test.
        syscalls::planFault({1, EIO, false});
        const FileStatus failed = listing();
        syscalls::planFault({});
        ASSERT_TRUE(failed);
        // The message ends with the EIO text after the quoted file, and the file lies inside the
        // data folder.
        EXPECT_TRUE(failed->message().endsWith(QStringLiteral("\": Input/output error")));
        EXPECT_TRUE(failed->file.startsWith(folder.path()));
    }
}

// A folder large enough to be read and sorted in two halves at once: every line once, in list
// order, and lines equal but for their letter case (in files of either half) in the listing's
// order, as one sort of the whole listing leaves them.
TEST_F(Reports, AFolderReadInTwoHalvesGivesEveryLineOnceInListOrder) {
    // 1500 files, C0000 to C1499, one line each. i % 700 repeats the numbers and i % 3 picks the
    // case, so i = 0 gives "line of C0" and i = 700 gives "LINE OF C0": lines equal but for case,
    // in different files.
    for (int i = 0; i < 1500; ++i) {
        QFile file(folder.filePath(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(i % 3 ? "LINE OF C" : "line of C") + QByteArray::number(i % 700) +
                   "\r\n");
        // Now and then a file the reading rule splits, trims or takes lines of beyond the
        // code-page characters letters of which fold (\x8a and \x9a: S and s with caron).
        if (i % 100 == 0)
            file.write(" \"quoted, \x8a\" dropped,  two  \r\rthree\t\n\x9a" +
                       QByteArray::number(i));
    }
    // The expected lines come from reading each listed file in turn, then one stable sort, so
    // lines equal but for case keep the order of their files.
    QStringList expected;
    for (const QString& name : folder.listStockFiles().value())
        expected.append(folder.readStockLines(name).value());
    ASSERT_GT(expected.size(), 1500);
    std::stable_sort(expected.begin(), expected.end(), listOrderLess);
    const QStringList collected =
        allstock::collect(folder, [](const QString& l) { return std::optional(l); }).value();
    EXPECT_EQ(collected, expected);
    // The byte listing, decoded, must give the same list.
    EXPECT_EQ(allstock::collectLines(folder).value().texts(), expected) << "kept as bytes";

    // Rows in an order of their own, each with the line it was made from, every line once.
    const auto rowOf = [](QByteArrayView line) {
        return std::optional(line.last(std::min<qsizetype>(3, line.size())).toByteArray() + '|' +
                             line.toByteArray());
    };
    // A row is the line's last three bytes (fewer for a short line), a '|' and the whole line, so
    // "line of C0" gives " C0|line of C0".
    const CodePageLines kept = allstock::collectRows(folder, rowOf).value();
    const QStringList rows = kept.texts();
    QStringList lines = kept.alongsideTexts();
    ASSERT_EQ(lines.size(), rows.size());
    // Rows are in list order by their own text, and each row is paired with the line it came from.
    // Rebuilding each row from that line, through encode and decode, must give the row, and the
    // lines together are the listing's lines, each once.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), listOrderLess));
    for (qsizetype i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], codepage::decode(*rowOf(codepage::encode(lines[i])))) << i;
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(std::is_permutation(lines.begin(), lines.end(), expected.begin()));
}

// Files no writer makes: lines past the size of a chunk of the kept bytes, many lines sharing
// their first 16 characters, zero bytes, lone CRs, the code page's 0x80-0x9F, empty lines, quotes
// and commas. The listing kept as bytes holds each as the file reads, in one stable sort's order,
// in one half or two.
TEST_F(Reports, HostileStockFilesListAsTheyRead) {
    // A 1200 KiB line, the same line upper-cased with a 'b', and a 1 MiB line of 'A'. The explicit
    // size on the second content keeps the bytes after its zero bytes. The third content holds
    // lines alike but for case and last digit.
    const QByteArray longLine(1200 * 1024, 'a');
    const QList<QByteArray> contents = {
        longLine + "\r\n" + longLine.toUpper() + "b\r\n" + QByteArray(1 << 20, 'A') + "\r\n",
        QByteArray("zz\0a\r\rZZ\0A\n\n\r\n\x8a\x9a\x9f\xff\x81,\"q,\x9c\"x,  y  ", 29),
        "A0000000000000000009\r\na0000000000000000001\r\nA0000000000000000001\r\n"};
    // First 3 files, then 1200. The second pass rewrites H0000–H0002 and fills H0003 onward with
    // the third contents for odd i and the second for even i (i % 2 + 1).
    for (int files : {3, 1200}) {
        for (int i = 0; i < files; ++i)
            writeBytes(folder.filePath(QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'))),
                       i < contents.size() ? contents[i] : contents[i % 2 + 1]);
        QStringList expected;
        for (const QString& name : folder.listStockFiles().value())
            expected.append(folder.readStockLines(name).value());
        std::stable_sort(expected.begin(), expected.end(), listOrderLess);
        const QStringList listed = allstock::collectLines(folder).value().texts();
        ASSERT_EQ(listed.size(), expected.size()) << files;
        // EXPECT_TRUE reports a mismatch without printing the lists, whose lines run past a
        // megabyte.
        EXPECT_TRUE(listed == expected) << files;
    }
}

TEST_F(Reports, CountSheetRowsGoByLocationWithTheTotalLineLast) {
    // countSheetRow puts the location first, so sorting without case puts the A02 rows before A10.
    QStringList rows;
    for (const QString& line :
         {StockFixture::abcInA10(), StockFixture::xyzBonded(), StockFixture::abcInA02()})
        rows.append(stockprintouts::countSheetRow(line));
    rows.sort(Qt::CaseInsensitive);
    const QString abcHead =
        QStringLiteral("ABC123      B1          BLUE WIDGET") + QString(30, u' ');
    EXPECT_EQ(rows[0], QStringLiteral("A02         ") + abcHead + QStringLiteral("2.5      "));
    EXPECT_EQ(rows[1].left(12), QStringLiteral("A02        B"))
        << "the quarantine mark shows in the location column";
    EXPECT_EQ(rows[1].mid(77), QStringLiteral("4        "));
    EXPECT_EQ(rows[2].left(12), QStringLiteral("A10         "));
    // Only the first row is printed, under a total text the caller gives. The last line is bold
    // and leaves the actual total blank.
    EXPECT_EQ(
        printed(
            stockprintouts::goodsStockList(rows.mid(0, 1), QStringLiteral("Total: 16.5"), kClock)),
        (QStringList{
            QStringLiteral(" |                                    GOODS STOCK LIST"),
            QStringLiteral(" |"),
            QStringLiteral(
                "B|        THE ACTUAL STOCK IN A LOCATION MAY BE HIGHER THAN THE QUANTITY SHOWN"),
            QStringLiteral(
                "B|           DUE TO STOCK ALREADY ALLOCATED AGAINST ORDERS, THIS IS NORMAL."),
            QStringLiteral(" |"), QStringLiteral(" |12/12/2026"), QStringLiteral(" |"),
            QStringLiteral(" |Loc         Part No.    Batch       Description                      "
                           "        Qty  Actual"),
            QStringLiteral(" |"), QStringLiteral(" |") + rows[0], QStringLiteral(" |"),
            QStringLiteral(" |"),
            QStringLiteral("B|                              Total: 16.5      Actual Total: ")}));
}

TEST_F(Reports, FullStockListTotalsEachStockCode) {
    QStringList lines = all();
    // Sorting without case groups each code's lines. The totals are ABC123 2.5 + 10 = 12.5, then 3
    // and 4, each after a blank line.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(
        printed(stockprintouts::fullStockList(sharedLines(lines), kClock)),
        (QStringList{
            QStringLiteral(" |                                   FULL STOCK LIST"),
            QStringLiteral(" |"), QStringLiteral(" |12/12/2026"), QStringLiteral(" |"),
            QStringLiteral(
                " |Part No.    Batch       Description                               Qty     Loc"),
            QStringLiteral(" |"), QStringLiteral(" |") + StockFixture::abcInA02(),
            QStringLiteral(" |"), QStringLiteral(" |") + StockFixture::abcInA10(),
            QStringLiteral(" |"), QStringLiteral(" |Total: 12.5"), QStringLiteral(" |"),
            QStringLiteral(" |") + StockFixture::lowerCase(), QStringLiteral(" |"),
            QStringLiteral(" |Total: 3"), QStringLiteral(" |"),
            QStringLiteral(" |") + StockFixture::xyzBonded(), QStringLiteral(" |"),
            QStringLiteral(" |Total: 4")}));
    // An empty list still ends with a zero total.
    EXPECT_EQ(printed(stockprintouts::fullStockList(sharedLines({}), kClock)).last(),
              QStringLiteral(" |Total: 0"));
}

// A group's total reads all eight quantity columns: a seven-digit quantity or one with three
// decimals counts whole, not cut to its first six characters.
TEST_F(Reports, FullStockListTotalsReadTheWholeQuantityField) {
    // 1234567 and 999.999 each fill seven characters of the quantity field.
    const QStringList lines = {
        stockline::build(QStringLiteral("BIG"), QStringLiteral("B1"), QStringLiteral("PALLETS"),
                         QStringLiteral("1234567"), QStringLiteral("A01")),
        stockline::build(QStringLiteral("FINE"), QStringLiteral("B2"), QStringLiteral("POWDER"),
                         QStringLiteral("999.999"), QStringLiteral("A02"))};
    const QStringList printedLines =
        printed(stockprintouts::fullStockList(sharedLines(lines), kClock));
    // Six heading lines, then the first line and its blank, make eight, so the list from index 8
    // starts at the first total.
    EXPECT_EQ(printedLines.mid(8),
              (QStringList{QStringLiteral(" |Total: 1234567"), QStringLiteral(" |"),
                           QStringLiteral(" |") + lines[1], QStringLiteral(" |"),
                           QStringLiteral(" |Total: 999.999")}));
}

// A list of many stock codes is laid out in two halves at once: where they meet, as everywhere,
// each code's lines are followed by its own total and one empty line, and the last total ends it.
TEST_F(Reports, AFullStockListLaidOutInTwoHalvesKeepsEveryGroupWhole) {
    // 9000 codes with 1 + code % 3 batches each, every batch of quantity code + 1, so a group's
    // total is (code + 1)(1 + code % 3). Code 4, for example, has two batches of 5, a total of 10.
    QStringList lines;
    for (int code = 0; code < 9000; ++code)
        for (int batch = 0; batch < 1 + code % 3; ++batch)
            lines.append(stockline::build(QStringLiteral("C%1").arg(code, 5, 10, QLatin1Char('0')),
                                          QStringLiteral("B%1").arg(batch), QStringLiteral("BOX"),
                                          QString::number(code + 1), QStringLiteral("A01")));
    const QStringList printedLines =
        printed(stockprintouts::fullStockList(sharedLines(lines), kClock));
    QStringList expected;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        expected << QStringLiteral(" |") + lines[i] << QStringLiteral(" |");
        // mid(1) drops the leading C to get the number back.
        const int code = stockline::stockCode(lines[i]).mid(1).toInt();
        if (i + 1 == lines.size() ||
            stockline::stockCode(lines[i + 1]) != stockline::stockCode(lines[i]))
            expected << QStringLiteral(" |Total: %1").arg((code + 1) * (1 + code % 3))
                     << QStringLiteral(" |");
    }
    // The last total has no blank line after it, and six heading lines come before the list.
    expected.removeLast();
    ASSERT_EQ(printedLines.size(), 6 + expected.size());
    EXPECT_EQ(printedLines.mid(6), expected);
}

// One search: the row kind, the matching rule, the key text and the keys expected after a plain
// sort.
struct SheetCase {
    Kind kind;
    Match match;
    const char* text;
    QStringList keys;
};

class StockSheetSearch : public Reports, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(StockSheetSearch, MatchesTheKeyByTheMode) {
    // The visitor keeps a row only for lines that match the case, built in that case's row kind.
    QStringList rows = allstock::collect(folder, [](const QString& line) {
                           return stocksheetrows::matches(line, GetParam().kind, GetParam().match,
                                                          QString::fromLatin1(GetParam().text))
                                      ? std::optional(stocksheetrows::row(line, GetParam().kind))
                                      : std::nullopt;
                       }).value();
    rows.sort();
    // Each key is the row's first ten characters, trimmed.
    QStringList keys;
    for (const QString& row : rows)
        keys.append(row.left(10).trimmed());
    EXPECT_EQ(keys, GetParam().keys);
}

// Within the key and by first character, "A" picks the same three locations. A two-character key
// matches nothing by first character, and a blank within the key matches all four lines. "LOW"
// finds no stock code, and "BC1" finds both ABC123 lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockSheetSearch,
    ::testing::Values(
        SheetCase{Kind::ByLocation,
                  Match::WithinKey,
                  "A",
                  {QStringLiteral("A02"), QStringLiteral("A02"), QStringLiteral("A10")}},
        SheetCase{Kind::ByLocation,
                  Match::FirstCharacter,
                  "A",
                  {QStringLiteral("A02"), QStringLiteral("A02"), QStringLiteral("A10")}},
        SheetCase{Kind::ByLocation, Match::FirstCharacter, "A0", {}},
        SheetCase{Kind::ByLocation,
                  Match::WithinKey,
                  " ",
                  {QStringLiteral("A02"), QStringLiteral("A02"), QStringLiteral("A10"),
                   QStringLiteral("C01")}},
        SheetCase{Kind::ByStockCode, Match::WithinKey, "LOW", {}},
        SheetCase{Kind::ByStockCode,
                  Match::WithinKey,
                  "BC1",
                  {QStringLiteral("ABC123"), QStringLiteral("ABC123")}}));

// A by-location row is the location in twelve characters followed by the line's first 72. A
// by-stock-code row is the code in twelve characters followed by 73 characters from index 12.
TEST_F(Reports, StockSheetRowsAndPrintout) {
    const QString byLocation = stocksheetrows::row(StockFixture::abcInA10(), Kind::ByLocation);
    EXPECT_EQ(byLocation, QStringLiteral("A10         ") + StockFixture::abcInA10().left(72));
    EXPECT_EQ(byLocation.mid(78, 3), QStringLiteral("10 "))
        << "the quantity begins in character 79";
    EXPECT_EQ(stocksheetrows::row(StockFixture::abcInA10(), Kind::ByStockCode),
              QStringLiteral("ABC123      ") + StockFixture::abcInA10().mid(12, 73));
    // The title, three blank lines and header are bold. The row comes between plain blank lines.
    EXPECT_EQ(printed(stockprintouts::stockItemsByLocation(sharedLines({byLocation}))),
              (QStringList{
                  QStringLiteral("B|                              STOCK ITEMS BY LOCATION"),
                  QStringLiteral("B|"), QStringLiteral("B|"), QStringLiteral("B|"),
                  QStringLiteral("B|Loc         Part No.    Batch       Description                "
                                 "              Qty  Actual"),
                  QStringLiteral(" |"), QStringLiteral(" |") + byLocation, QStringLiteral(" |")}));
}

}  // namespace
