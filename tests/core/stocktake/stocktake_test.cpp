// A stock take over a data folder: variances, applying them as the corrections a user would make,
// lines changed meanwhile by another workstation, faults at every file operation, and the count
// kept in the workstation's own folder.
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/record/logrecords.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockline.h"
#include "core/stocktake/applycount.h"
#include "core/stocktake/countfile.h"
#include "core/stocktake/countset.h"
#include "core/stocktake/listedcontent.h"
#include "core/stocktake/variances.h"
#include "core/text/textformat.h"
#include "support/faultpoints.h"
#include "support/tempinstall.h"
#include "support/utf8.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace stocktake;

QString line(const char* code, const char* batch, const char* quantity, const char* location) {
    return readFields(stockline::build(u8(code), u8(batch), u8("BOX"), u8(quantity), u8(location)))
        .value(0);
}

QByteArray record(const QString& kind, const QString& detail) {
    return transactionlog::record(kind, detail, u8("09:00:00"));
}

// Six pallets in six locations: each counted as one kind of variance, and one found.
struct Aisle {
    QString equal = line("P1", "B1", "10", "A01");
    QString more = line("P1", "B2", "10", "A02");
    QString less = line("P2", "B3", "10", "A03");
    QString missing = line("P2", "B4", "10", "A04");
    QString uncounted = line("P3", "B5", "10", "A05");
    QString elsewhere = line("P3", "B6", "10", "B01");

    void writeInto(const QString& data) const {
        writeBytes(data + u8("P1"), crlfLines({equal, more}));
        writeBytes(data + u8("P2"), crlfLines({less, missing}));
        writeBytes(data + u8("P3"), crlfLines({uncounted, elsewhere}));
    }
    // The count of aisle A with every kind of figure, and a pallet found in A06.
    Count counted(const QString& data) const {
        DataFolder folder(data);
        Count count = countOfLocations(folder, u8("a")).value().count;
        const char* figures[] = {"10", "12", "7", "0", ""};
        for (int i = 0; i < 5; ++i)
            count.lines[i].counted = u8(figures[i]);
        const auto refused = addFoundLine(
            folder, count,
            stockline::build(u8("NEW1"), u8("B7"), u8("FOUND BOX"), u8("5"), u8("a06")), u8("5"));
        EXPECT_EQ(refused.value(), std::nullopt);
        return count;
    }
};

FileStatus noMark(qsizetype, Mark, const QByteArray&) {
    return std::nullopt;
}

class StockTakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = createDataFolder(home.path()).value();
        aisle.writeInto(data);
    }
    QByteArray file(const char* name) const { return fileBytes(data + u8(name)); }

    TempHome home;
    QString data;
    Aisle aisle;
};

TEST_F(StockTakeTest, ThePrefixListsItsLocationsInOrderAndEveryKindOfVarianceIsTold) {
    const Count count = aisle.counted(data);
    QStringList listed;
    for (const CountLine& l : count.lines)
        listed.append(l.line());
    EXPECT_EQ(listed.mid(0, 5),
              (QStringList{aisle.equal, aisle.more, aisle.less, aisle.missing, aisle.uncounted}));
    const Variance kinds[] = {Variance::Equal,   Variance::More,       Variance::Less,
                              Variance::Missing, Variance::NotCounted, Variance::Found};
    const double differences[] = {0, 2, -3, -10, 0, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(varianceOf(count.lines[i]).kind, kinds[i]) << i;
        EXPECT_EQ(varianceOf(count.lines[i]).difference, differences[i]) << i;
    }
    const QList<CodeTotal> totals = totalsByCode(count);
    ASSERT_EQ(totals.size(), 4);
    EXPECT_EQ((std::tuple{totals[1].stockCode, totals[1].expected, totals[1].counted,
                          totals[1].difference}),
              (std::tuple{u8("P2"), 20.0, 7.0, -13.0}));
    EXPECT_EQ((std::tuple{totals[2].stockCode, totals[2].expected, totals[2].counted}),
              (std::tuple{u8("P3"), 10.0, 0.0}));
}

TEST_F(StockTakeTest, ARangeTakesItsLocationsOnlyAndABackwardRangeIsRefused) {
    DataFolder folder(data);
    const Count count = countOfLocations(folder, u8("A02-A03")).value().count;
    ASSERT_EQ(count.lines.size(), 2);
    EXPECT_EQ(count.lines[0].expected, aisle.more);
    EXPECT_EQ(count.lines[1].expected, aisle.less);
    EXPECT_EQ(count.locations, u8("A02-A03"));
    EXPECT_EQ(countOfLocations(folder, u8("A03-A02")).value().refusal,
              u8("The Range Ends Before It Begins"));
}

TEST_F(StockTakeTest, ApplyingMakesEachDifferenceWithItsRecordAndTouchesNothingElse) {
    Count count = aisle.counted(data);
    int told = 0;
    DataFolder folder(data);
    const ApplyReport report =
        applyCount(folder, count, u8("09:00:00"), {},
                   [&](qsizetype, Mark mark, const QByteArray&) -> FileStatus {
                       told += mark == Mark::Applied;
                       return std::nullopt;
                   });
    EXPECT_EQ(report.corrected, 4);
    EXPECT_EQ(told, 4);
    EXPECT_TRUE(report.changedSinceCounted.isEmpty());
    EXPECT_FALSE(report.failure);

    const QString moreNow = line("P1", "B2", "12", "A02");
    const QString lessNow = line("P2", "B3", "7", "A03");
    const QString found =
        stockline::build(u8("NEW1"), u8("B7"), u8("FOUND BOX"), u8("5"), u8("a06"));
    EXPECT_EQ(file("P1"), crlfLines({aisle.equal, moreNow}));
    EXPECT_EQ(file("P2"), crlfLines({lessNow}));
    EXPECT_EQ(file("P3"), crlfLines({aisle.uncounted, aisle.elsewhere}));
    EXPECT_EQ(file("NEW1"), crlfLines({found}));
    EXPECT_EQ(file("eod"),
              record(transactionlog::kAmend, moreNow) + record(transactionlog::kAmend, lessNow) +
                  record(transactionlog::kAmendedToZero, line("P2", "B4", "0", "A04")) +
                  record(transactionlog::kAddition, found));

    // Applied once is applied: a second press corrects nothing twice.
    const QByteArray log = file("eod");
    const ApplyReport again = applyCount(folder, count, u8("09:00:00"), {}, noMark);
    EXPECT_EQ(again.corrected, 0);
    EXPECT_TRUE(again.changedSinceCounted.isEmpty());
    EXPECT_EQ(file("eod"), log);
}

TEST_F(StockTakeTest, ALineAnotherWorkstationChangedSinceTheCountIsLeftForARecount) {
    Count count = aisle.counted(data);
    DataFolder other(data);
    const QString issuedMeanwhile = line("P1", "B2", "4", "A02");
    ASSERT_EQ(rewriteStockFile(other, u8("P1"), aisle.more,
                               {LineRule::Scope::FirstMatch, issuedMeanwhile}, {})
                  .value(),
              DataFolder::Outcome::Committed);
    DataFolder folder(data);
    const ApplyReport report = applyCount(folder, count, u8("09:00:00"), {}, noMark);
    EXPECT_EQ(report.changedSinceCounted, QStringList{aisle.more});
    EXPECT_EQ(report.corrected, 3);
    EXPECT_EQ(file("P1"), crlfLines({aisle.equal, issuedMeanwhile}));
    EXPECT_FALSE(count.lines[1].applied);
    EXPECT_FALSE(file("eod").contains("12      A02"));
}

// A count applied at a second workstation after the first (each keeps its own copy): its files no
// longer read as listed, so nothing is corrected twice, found pallets included, even where two
// identical pallets stand side by side and one line's text would still match.
TEST_F(StockTakeTest, TheSameCountAppliedAtASecondWorkstationCorrectsNothingAgain) {
    const QString twin = line("P4", "B8", "49", "A07");
    writeBytes(data + u8("P4"), crlfLines({twin, twin}));
    Count count = aisle.counted(data);
    ASSERT_EQ(count.lines[6].expected, twin);
    ASSERT_EQ(count.lines[7].expected, twin);
    count.lines[6].counted = u8("49");
    count.lines[7].counted = u8("48");
    Count atSecond = count;
    DataFolder first(data);
    EXPECT_EQ(applyCount(first, count, u8("09:00:00"), {}, noMark).corrected, 5);
    const QByteArray stock = file("P1") + file("P2") + file("P3") + file("P4") + file("NEW1");
    const QByteArray log = file("eod");
    EXPECT_EQ(file("P4"), crlfLines({line("P4", "B8", "48", "A07"), twin}));

    DataFolder second(data);
    const ApplyReport report = applyCount(second, atSecond, u8("09:00:00"), {}, noMark);
    EXPECT_EQ(report.corrected, 0);
    EXPECT_EQ(report.changedSinceCounted,
              (QStringList{aisle.more, aisle.less, aisle.missing, atSecond.lines[5].found, twin}));
    EXPECT_EQ(file("P1") + file("P2") + file("P3") + file("P4") + file("NEW1"), stock);
    EXPECT_EQ(file("eod"), log);
}

// A kill during an apply leaves a line pending: where its file still reads as listed the
// correction was never made and is made now, once; where the file reads as the correction leaves
// it, it was made and is not made again; anything else is left for a recount.
TEST_F(StockTakeTest, ALinePendingAfterAKillIsSettledFromItsFile) {
    Count count = aisle.counted(data);
    DataFolder folder(data);
    QByteArray after;
    // The found pallet's commit is cut short by the kill: marked pending, nothing written.
    count.lines[5].pending = true;
    count.lines[5].pendingAfter = contentDigest(crlfLines({count.lines[5].found}));
    ApplyReport report = applyCount(folder, count, u8("09:00:00"), {}, noMark);
    EXPECT_EQ(report.corrected, 4);
    EXPECT_TRUE(report.changedSinceCounted.isEmpty());
    EXPECT_EQ(file("NEW1"), crlfLines({count.lines[5].found}));
    EXPECT_EQ(file("eod").count("Addition To Stock"), 1);

    // The same kill after the commit: the file reads as the correction left it.
    Count made = aisle.counted(data);  // listed now, with NEW1 standing
    made.lines.last().pending = true;
    made.lines.last().pendingAfter = contentDigest(file("NEW1"));
    const QByteArray log = file("eod");
    report = applyCount(folder, made, u8("09:00:00"), {}, noMark);
    EXPECT_TRUE(made.lines.last().applied);
    EXPECT_EQ(file("eod").count("Addition To Stock"), log.count("Addition To Stock"));
    EXPECT_EQ(file("NEW1"), crlfLines({count.lines[5].found}));
}

// What changed since it was listed is listed again where it stands, the figures of its lines
// dropped, and can then be counted and applied in place.
TEST_F(StockTakeTest, ALineChangedSinceCountedIsListedAgainAndCountedInPlace) {
    Count count = aisle.counted(data);
    DataFolder other(data);
    const QString issuedMeanwhile = line("P1", "B2", "4", "A02");
    ASSERT_EQ(rewriteStockFile(other, u8("P1"), aisle.more,
                               {LineRule::Scope::FirstMatch, issuedMeanwhile}, {})
                  .value(),
              DataFolder::Outcome::Committed);
    DataFolder folder(data);
    const ApplyReport report = applyCount(folder, count, u8("09:00:00"), {}, noMark);
    const auto listed = listAgain(folder, count, {codeKey(aisle.more)});
    EXPECT_EQ(listed.value(), (QStringList{aisle.equal, issuedMeanwhile}));
    EXPECT_EQ(count.lines[0], CountLine::listed(aisle.equal));
    EXPECT_EQ(count.lines[1], CountLine::listed(issuedMeanwhile));
    count.lines[1].counted = u8("3");
    EXPECT_EQ(applyCount(folder, count, u8("09:00:00"), {}, noMark).corrected, 1);
    EXPECT_EQ(file("P1"), crlfLines({aisle.equal, line("P1", "B2", "3", "A02")}));
}

// Two workstations count the same two identical pallets (5 and 5, counted 6 and 5) and the same
// found pallet (counted 3 at one, 4 at the other). The second to apply finds the files changed;
// listed again, no figure of those codes stands, since no line's text can say which identical
// pallet it was counted on or whether the found one was added meanwhile: applying again changes
// nothing, and every pallet is in the files once.
TEST_F(StockTakeTest, ListedAgainAfterAnotherWorkstationNoFigureOfTheCodeStands) {
    const QString twin = line("T1", "B77", "5", "Q01");
    writeBytes(data + u8("T1"), crlfLines({twin, twin}));
    const QString pallet =
        stockline::build(u8("T2"), u8("B9"), u8("FOUND PALLET"), u8("5"), u8("Q02"));
    DataFolder folder(data);
    const auto countedAt = [&](const char* found) {
        Count count = countOfLocations(folder, u8("Q")).value().count;
        count.lines[0].counted = u8("6");
        count.lines[1].counted = u8("5");
        EXPECT_EQ(addFoundLine(folder, count, pallet, u8(found)).value(), std::nullopt);
        return count;
    };
    Count first = countedAt("3");
    Count second = countedAt("4");
    EXPECT_EQ(applyCount(folder, second, u8("09:00:00"), u8("W2"), noMark).corrected, 2);
    const QByteArray log = file("eod");

    const ApplyReport report = applyCount(folder, first, u8("09:00:00"), u8("W1"), noMark);
    EXPECT_EQ(report.corrected, 0);
    const QStringList again = listAgain(folder, first, {u8("T1"), u8("T2")}).value();
    EXPECT_EQ(again.size(), 4);  // the two lines of T1 as they stand, the found pallet, T2's line
    for (const CountLine& l : first.lines)
        EXPECT_TRUE(l.counted.isEmpty()) << l.line().toStdString();
    EXPECT_EQ(plannedCorrections(first).total(), 0);
    EXPECT_EQ(applyCount(folder, first, u8("09:00:00"), u8("W1"), noMark).corrected, 0);
    EXPECT_EQ(file("T1"), crlfLines({line("T1", "B77", "6", "Q01"), twin}));
    EXPECT_EQ(file("T2").count("FOUND PALLET"), 1);
    EXPECT_EQ(file("eod"), log);
}

// A pallet of a code the count did not list, found where the stock files already hold it (added
// by another workstation since the listing): refused, since adding it would make it twice.
TEST_F(StockTakeTest, AFoundPalletTheFilesAlreadyHoldIsRefused) {
    DataFolder folder(data);
    Count count = countOfLocations(folder, u8("A01-A02")).value().count;
    const QString pallet = stockline::build(u8("P3"), u8("B9"), u8("BOX"), u8("5"), u8("A05"));
    EXPECT_EQ(
        addFoundLine(folder, count, pallet, u8("5")).value(),
        u8("P3 At A05 Was Added Since The Count Was Listed; List The Locations Again To Count It"));
    EXPECT_EQ(count.lines.size(), 2);
    // In another location it is a pallet found, listed in location order.
    const QString elsewhere = stockline::build(u8("P3"), u8("B9"), u8("BOX"), u8("5"), u8("A015"));
    EXPECT_EQ(addFoundLine(folder, count, elsewhere, u8("5")).value(), std::nullopt);
    EXPECT_EQ(count.lines[1], CountLine::foundPallet(elsewhere, u8("5")));
}

TEST_F(StockTakeTest, AMarkThatCannotBeKeptStopsTheApplyBeforeItsCorrection) {
    Count count = aisle.counted(data);
    DataFolder folder(data);
    const ApplyReport report = applyCount(
        folder, count, u8("09:00:00"), {}, [](qsizetype, Mark, const QByteArray&) -> FileStatus {
            return FileError::fromErrno(u8("stocktake"), u8("write"), ENOSPC);
        });
    EXPECT_EQ(report.corrected, 0);
    ASSERT_TRUE(report.failure);
    EXPECT_EQ(report.failure->errorNumber, ENOSPC);
    EXPECT_EQ(file("eod"), QByteArray());
}

class EveryFilePointOfAStockTake : public ::testing::TestWithParam<FaultMode> {};

// Each file operation of applying a count in turn fails or kills the process: every line is then
// either corrected with its record or untouched without one.
TEST_P(EveryFilePointOfAStockTake, LeavesEachLineCorrectedWithItsRecordOrUntouched) {
    const Aisle aisle;
    struct Correction {
        QString before, after;
        QString kind;
    };
    const Correction corrections[] = {
        {aisle.more, line("P1", "B2", "12", "A02"), transactionlog::kAmend},
        {aisle.less, line("P2", "B3", "7", "A03"), transactionlog::kAmend},
        {aisle.missing, line("P2", "B4", "0", "A04"), transactionlog::kAmendedToZero}};
    const int points = atEveryFilePoint(
        GetParam(),
        {[&](const QString& data) { aisle.writeInto(data); },
         [&](const QString& data) {
             DataFolder folder(data);
             FileResult<Listed> listed = countOfLocations(folder, u8("A02-A04"));
             if (!listed.ok())
                 return false;
             Count count = std::move(listed).value().count;
             for (CountLine& l : count.lines)
                 l.counted = u8(l.expected == aisle.more   ? "12"
                                : l.expected == aisle.less ? "7"
                                                           : "0");
             const ApplyReport report = applyCount(folder, count, u8("09:00:00"), {}, noMark);
             return !report.failure && report.corrected == 3;
         },
         [&](const QString& data, const FaultedRun& run, long point) {
             const QByteArray stock = fileBytes(data + u8("P1")) + fileBytes(data + u8("P2"));
             const QByteArray log = fileBytes(data + u8("eod"));
             for (const Correction& c : corrections) {
                 const bool corrected = c.kind == transactionlog::kAmendedToZero
                                            ? !stock.contains(c.before.toLatin1())
                                            : stock.contains(c.after.toLatin1());
                 EXPECT_NE(corrected, stock.contains((c.before + u8("\r\n")).toLatin1()))
                     << "neither or both at point " << point;
                 EXPECT_EQ(corrected, log.contains(record(c.kind, c.after)))
                     << "a line and its record apart at point " << point;
                 if (run.outcome == FaultedRun::Outcome::Succeeded) {
                     EXPECT_TRUE(corrected) << "acknowledged but not made at point " << point;
                 }
             }
         }});
    EXPECT_GE(points, 20);
    std::printf("%d file operations of a stock take failed in turn\n", points);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryFilePointOfAStockTake, kFaultModes, faultModeName);

// Stricter than the quantity box, which takes any text: a count is a plain number of units.
TEST(StockTakeFigures, OnlyAPlainNumberOfUnitsIsACountedFigure) {
    for (const char* good : {"0", "12", "999999", "2.5", ".5", "10."})
        EXPECT_FALSE(refusalOfCountedFigure(u8(good))) << good;
    for (const char* bad : {"", "-3", "1e5", "abc", "1234567", "1,5", " 4", "+2"})
        EXPECT_EQ(refusalOfCountedFigure(u8(bad)), u8("Invalid Quantity")) << bad;
}

TEST(StockTakeFile, AKeptCountReadsBackAsItWasAndAnythingElseIsRefused) {
    TempHome home;
    const InstallFolder install = home.install();
    const auto none = readKeptCount(install);
    ASSERT_TRUE(none.ok()) << none.error().message().toStdString();
    EXPECT_EQ(none.value(), std::nullopt);
    Count count = Count::of(u8("A01-A20"));
    count.lines = {
        CountLine::listed(line("P1", "B 1", "10", "A01")),
        CountLine::foundPallet(
            stockline::build(u8("N%1"), u8("B%0A 2"), u8("€ 100%"), u8("5"), u8("a06")), u8("5")),
        CountLine::listed(line("P2", "B3", "7", "A03"))};
    count.lines[0].counted = u8("12");
    count.lines[0].applied = true;
    count.blind = true;
    const QByteArray p1 = contentDigest("P1"), p2 = contentDigest("P2"),
                     later = contentDigest("later");
    count.listedAs = {{u8("P1"), p1}, {u8("P2"), p2}};
    ASSERT_FALSE(keepCount(install, count));
    const auto kept = readKeptCount(install);
    ASSERT_TRUE(kept.ok()) << kept.error().message().toStdString();
    EXPECT_EQ(kept.value(), count);
    const QByteArray bytes = fileBytes(install.stockTake());
    EXPECT_TRUE(bytes.startsWith("RADU2-STOCKTAKE 2\r\nL A01-A20\r\nB 1\r\nE 1 "))
        << bytes.constData();
    EXPECT_TRUE(bytes.endsWith("S P1 " + p1.toHex() + "\r\nS P2 " + p2.toHex() + "\r\n"))
        << bytes.constData();
    ASSERT_FALSE(markKeptLine(install, 2, Mark::Pending, later));
    ASSERT_FALSE(markKeptLine(install, 2, Mark::Applied, later));
    ASSERT_FALSE(markKeptLine(install, 1, Mark::Pending, later));
    Count marked = count;
    marked.lines[2].pending = marked.lines[2].applied = true;
    marked.lines[2].pendingAfter = later;
    marked.lines[1].pending = true;
    marked.lines[1].pendingAfter = later;
    marked.listedAs[u8("P2")] = later;  // the file as the correction left it
    EXPECT_EQ(readKeptCount(install).value(), marked);
    // Kept again whole, the line still pending stays so.
    ASSERT_FALSE(keepCount(install, marked));
    marked.lines[2].pending = false;
    marked.lines[2].pendingAfter.clear();
    EXPECT_EQ(readKeptCount(install).value(), marked);
    ASSERT_FALSE(discardKeptCount(install));
    EXPECT_EQ(readKeptCount(install).value(), std::nullopt);

    // A count kept by the first form still reads: without digests, nothing of it is corrected
    // until it is listed again.
    const Count first =
        parseCount("RADU2-STOCKTAKE 1\r\nL A\r\nE 0 x 1\r\nP 0\r\n", u8("stocktake")).value();
    EXPECT_TRUE(first.lines[0].pending);
    EXPECT_TRUE(first.listedAs.isEmpty());

    // A mark cut short by a full disk or a power cut is dropped, never the count.
    ASSERT_FALSE(keepCount(install, count));
    writeBytes(install.stockTake(),
               fileBytes(install.stockTake()) + "A 2 " + later.toHex().left(20));
    EXPECT_EQ(readKeptCount(install).value(), count);

    const QByteArray digest = p1.toHex();
    const QList<QByteArray> bad = {
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 0 x"), QByteArray("RADU2-STOCKTAKE 3\r\nL A\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 2 x 1\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 0 x -1\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nX 0 x 1\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 0  1\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 0 x 1\r\nA 1\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nA 0\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nE 0 x 1\r\nP -1\r\n"),
        "RADU2-STOCKTAKE 2\r\nL A\r\nE 0 x 1\r\nA 0\r\n",
        "RADU2-STOCKTAKE 2\r\nL A\r\nE 0 x 1\r\nA 0 " + digest.left(62) + "\r\n",
        "RADU2-STOCKTAKE 2\r\nL A\r\nS P1 " + digest.toUpper() + "\r\n",
        "RADU2-STOCKTAKE 2\r\nL A\r\nS  " + digest + "\r\n",
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nB 1\r\nB 0\r\n"),
        QByteArray("RADU2-STOCKTAKE 1\r\nL A\r\nB 1\r\n"),
        // lines a count would write into a stock file and the log
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nF 0 EVIL%0D%0ALINE 3\r\n"),
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nE 0 EVIL%0ALINE 3\r\n"),
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nF 0 EVIL%1BLINE 3\r\n"),
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nF 0 EVIL%2CLINE 3\r\n"),
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nF 0 %C5%81%C3%93D%C5%B9 3\r\n"),
        QByteArray("RADU2-STOCKTAKE 2\r\nL A\r\nE 0 x 1\r\nE 0 y")};
    for (const QByteArray& each : bad)
        EXPECT_FALSE(parseCount(each, u8("stocktake")).ok()) << each.constData();
}

TEST(StockTakeSheet, PrintsEveryLineWithItsVarianceAndTheTotalsOfEachCode) {
    Count count = Count::of(u8("A"));
    count.lines = {
        CountLine::listed(line("P1", "B1", "10", "A01")),
        CountLine::listed(line("P1", "B2", "4", "A02")),
        CountLine::foundPallet(
            stockline::build(u8("N1"), u8("B7"), u8("FOUND BOX"), u8("5"), u8("a06")), u8("5"))};
    count.lines[0].counted = u8("12");
    QStringList printed;
    for (const Printout::Line& l : varianceSheet(count, {2026, 12, 13}).lines)
        printed.append(l.text);
    EXPECT_EQ(
        printed.mid(printed.indexOf(rowHeading())),
        (QStringList{
            u8("Loc        Part No.   Batch      Description          Expected Counted    Diff"),
            {},
            u8("A01        P1         B1         BOX                        10      12      +2 "
               "MORE"),
            u8("A02        P1         B2         BOX                         4"),
            u8("A06        N1         B7         FOUND BOX                           5      +5 "
               "FOUND"),
            {},
            u8("Totals By Stock Code"),
            u8("P1                                                          14      12      +2 "
               "PARTLY COUNTED"),
            u8("N1                                                           0       5      +5")}));
}

}  // namespace
