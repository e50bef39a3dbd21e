/*
 * Tests the log's printouts and its selections over a day's log built in memory. Each record is
 * four lines: a kind line, a detail line, an "At" time line and a dash line. The end-of-day report
 * and the transaction details are compared line by line, with the clock fixed at 12/12/2026
 * 17:05:09, and texts() also checks that no line is bold. The selection tests pick records either
 * by a word in the kind line or by text in the detail line, and they check how a log cut in the
 * middle of a record is handled.
 */
#include "core/printouts/logprintouts.h"
#include "core/log/logselection.h"
#include "core/log/transactionlog.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"

#include <gtest/gtest.h>

namespace {

// A day's log holding every kind of record; the last location is the only one with a digit 7.
QStringList dayLog() {
    QStringList fields;
    const auto add = [&fields](const QString& kind, const QString& detail, const char* time) {
        fields << kind << detail << QStringLiteral("At ") + QString::fromLatin1(time)
               << QStringLiteral("-----------");
    };
    add(transactionlog::kAddition,
        QStringLiteral(
            "abc123      b1          BLUE WIDGET                               12      A02"),
        "08:01:00");
    add(transactionlog::kIssue,
        QStringLiteral(
            "ABC123      B2          RED WIDGET                                4       A10"),
        "09:15:30");
    add(transactionlog::kIssueAll,
        QStringLiteral(
            "XYZ         B9          GREEN BOX                                 6       C03"),
        "10:00:00");
    add(transactionlog::kAmend,
        QStringLiteral(
            "XYZ         B9          GREEN BOX                                 7       C03"),
        "11:30:00");
    add(transactionlog::kAmendedToZero,
        QStringLiteral(
            "XYZ         B8          GREEN BOX                                 0       D17"),
        "12:45:10");
    return fields;
}

// Collects the text of each printout line and fails the test on any bold line.
QStringList texts(const Printout& printout) {
    QStringList lines;
    for (const Printout::Line& line : printout.lines) {
        EXPECT_FALSE(line.bold);
        lines.append(line.text);
    }
    return lines;
}

const FixedClock kClock({2026, 12, 12}, {17, 5, 9});

TEST(EndOfDayReport, PrintsTitleDateAndTimeThenEveryFieldSingleSpaced) {
    const Printout report = logprintouts::endOfDayReport(dayLog(), kClock);
    EXPECT_EQ(report.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(report.fontSize, 10);
    // The report is the padded title, then the date and time, then one blank line, followed by the
    // log's lines unchanged. An empty log leaves only these three header lines.
    EXPECT_EQ(texts(report),
              (QStringList{
                   QStringLiteral("                                 ORB SYSTEM END OF DAY REPORT"),
                   QStringLiteral("12/12/2026 17:05:09"), QString()} +
               dayLog()));
    EXPECT_EQ(texts(logprintouts::endOfDayReport({}, kClock)),
              (QStringList{
                  QStringLiteral("                                 ORB SYSTEM END OF DAY REPORT"),
                  QStringLiteral("12/12/2026 17:05:09"), QString()}));
}

TEST(TransactionDetails, PrintsTitleAndDateThenTheLinesDoubleSpaced) {
    const Printout details = logprintouts::transactionDetails(dayLog().mid(0, 2), kClock);
    EXPECT_EQ(details.fontSize, 11);
    // The details printout shows the date alone, with a blank line after the title and after the
    // date. Each log line is followed by a blank, so an empty log still gives 4 lines.
    EXPECT_EQ(texts(details),
              (QStringList{QStringLiteral("                                  TRANSACTION DETAILS"),
                           QString(), QStringLiteral("12/12/2026"), QString(), dayLog()[0],
                           QString(), dayLog()[1], QString()}));
    EXPECT_EQ(texts(logprintouts::transactionDetails({}, kClock)).size(), 4);
}

struct KindCase {
    const char* word;
    QList<int> records;
};

class ViewByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ViewByKind, KeepsTheRecordsWhoseKindLineHoldsTheWord) {
    const QStringList log = dayLog();
    QStringList expected;
    // Builds the expected lines from whole four-line records, picked by record index.
    for (int record : GetParam().records)
        expected += log.mid(record * 4, 4);
    const logselection::Selection kept =
        logselection::byKind(log, QString::fromLatin1(GetParam().word));
    EXPECT_EQ(kept.lines, expected);
    EXPECT_FALSE(kept.cutInsideRecord);
}

// "Issue" picks both issue kinds, records 1 and 2. The lower-case "amend" picks nothing, which
// shows that matching the kind word is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Words, ViewByKind,
                         ::testing::Values(KindCase{"Addition", {0}}, KindCase{"Issue", {1, 2}},
                                           KindCase{"Amend", {3, 4}}, KindCase{"amend", {}}));

TEST(SearchTheLog, MatchesTheDetailLineOnlyAndExactCase) {
    const QStringList log = dayLog();
    EXPECT_EQ(logselection::byDetail(log, QStringLiteral("D17")).lines, log.mid(16, 4));
    EXPECT_EQ(logselection::byDetail(log, QStringLiteral("BLUE")).lines, log.mid(0, 4));
    // Stock codes and batches keep the case they were typed in: an upper-cased search misses them.
    EXPECT_TRUE(logselection::byDetail(log, QStringLiteral("ABC123 ")).lines == log.mid(4, 4));
    EXPECT_TRUE(logselection::byDetail(log, QStringLiteral("STOCK")).lines.isEmpty());
    // "09:15" is on a time line only, and time lines are not searched.
    EXPECT_TRUE(logselection::byDetail(log, QStringLiteral("09:15")).lines.isEmpty());
}

TEST(SearchTheLog, OfALogCutInsideARecordKeepsWhatCameBefore) {
    const QStringList cut = dayLog().mid(0, 18);
    const logselection::Selection kept = logselection::byKind(cut, QStringLiteral("Amend"));
    EXPECT_EQ(kept.lines, dayLog().mid(12, 4));
    EXPECT_TRUE(kept.cutInsideRecord);
}

}  // namespace
