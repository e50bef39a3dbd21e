/*
 * Tests the label printouts: a pallet label built from one stock line, the expansion of a typed
 * location range, the gathering of locations used across a data folder's stock files, and location
 * labels built from a list. Each pallet label test compares against a whole expected label built
 * with a FixedClock, so the printed date is known in advance. Every range case runs through one
 * parameterised test, which gives the typed text and either the expected list or the exact
 * refusal. LocationsInUse writes stock files into a data folder made in a temporary home, and one
 * case makes a read fail by planning a fault in the system calls.
 */
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/printouts/locationlabels.h"
#include "core/printouts/palletlabel.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/labelitems.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(PalletLabel, CarriesCodeBatchAndLocationAsBarcodesWithoutTheirPadding) {
    // A quarantined line: its marker sits right after the location and must stay off the label.
    const QString line =
        stockline::quarantined(stockline::build(QStringLiteral("ab100"), QStringLiteral("B4711"),
                                                QStringLiteral("blue widgets"),
                                                QStringLiteral("12.5"), QStringLiteral("r2-05")),
                               QStringLiteral("wet"));
    // The roll paper is passed into the printout and must come back in it unchanged.
    const LabelPaper roll{.kind = LabelPaper::Kind::Roll, .labelWidthMm = 100, .labelHeightMm = 50};
    // The clock is fixed on 7 March 2026, which the label prints as 07/03/2026. The expected items
    // keep the code as typed ("ab100"), while the description and location come out in capitals.
    const LabelPrintout printout = palletlabel::printout(line, FixedClock({2026, 3, 7}), roll);
    EXPECT_EQ(printout,
              (LabelPrintout{QStringLiteral("Pallet Label"),
                             roll,
                             {Label{{stockCode("ab100"), text("BLUE WIDGETS"), batch("B4711"),
                                     text("12.5"), atLocation("R2-05"), text("07/03/2026")}}}}));
}

TEST(PalletLabel, ALineCutShortLeavesTheMissingFieldsEmpty) {
    // A hand-edited file may hold a line that stops after its description.
    const QString line = QStringLiteral("X1          B1          SHORT");
    // Fields sit at 12-character steps, so "B1" is read as the batch and "SHORT" as the
    // description. The quantity and location are absent and come out as empty text, but the date
    // item is still added.
    EXPECT_EQ(palletlabel::of(line, FixedClock({2026, 12, 12})).items,
              (QList<LabelItem>{stockCode("X1"), text("SHORT"), batch("B1"), text(""),
                                atLocation(""), text("12/12/2026")}));
}

// An empty refusal means the typed text was accepted. A non-empty one means locations must be
// empty.
struct RangeCase {
    const char* typed;
    QStringList locations;
    const char* refusal;
};

class LocationRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LocationRange, ExpandsOrRefusesWithItsMessage) {
    const locationlabels::Range range = locationlabels::expand(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(range.locations, GetParam().locations);
    EXPECT_EQ(range.refusal, QString::fromUtf8(GetParam().refusal));
}

// Appends n zero-padded to `width` digits after the prefix, for each n from `from` to `to`. For
// example, numbered("A", 1, 3, 2) gives A01, A02, A03.
QStringList numbered(const char* prefix, int from, int to, int width) {
    QStringList locations;
    for (int n = from; n <= to; ++n)
        locations.append(QString::fromLatin1(prefix) +
                         QStringLiteral("%1").arg(n, width, 10, QChar(u'0')));
    return locations;
}

// These refusals are shared by several cases below, so they are kept once here.
const char* const kFormat = "Please Type A Range As First-Last, For Example A01-A40";
const char* const kNoNumber = "Both Ends Of The Range Must End In A Number";
const char* const kWidth = "Both Ends Of The Range Must Have Numbers Of The Same Width";

// The cases pin the edges of the rule. A9-A10 and A98-A100 pass even though their ends differ in
// digit count, while A01-A1 and A001-A40 are refused, so leading zeros decide the width. A1-A1000
// (1000 locations) passes but A0-A1000 (1001) is refused. Blanks around the dash are allowed, but
// a dash inside each end is refused. Text without a dash gives one location in capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationRange,
    ::testing::Values(
        RangeCase{"A01-A40", numbered("A", 1, 40, 2), ""},
        RangeCase{"b1-b9", numbered("B", 1, 9, 1), ""}, RangeCase{" r2-08 - r2-11 ", {}, kFormat},
        RangeCase{"R2/08 - r2/11", numbered("R2/", 8, 11, 2), ""},
        RangeCase{"A9-A10", {QStringLiteral("A9"), QStringLiteral("A10")}, ""},
        RangeCase{
            "A98-A100", {QStringLiteral("A98"), QStringLiteral("A99"), QStringLiteral("A100")}, ""},
        RangeCase{"dock", {QStringLiteral("DOCK")}, ""},
        RangeCase{"A05-A05", {QStringLiteral("A05")}, ""},
        RangeCase{"", {}, "You Have Not Entered A Location Or A Range Of Locations"},
        RangeCase{"   ", {}, "You Have Not Entered A Location Or A Range Of Locations"},
        RangeCase{"A01-", {}, kFormat}, RangeCase{"-A40", {}, kFormat},
        RangeCase{"DOCK-YARD", {}, kNoNumber}, RangeCase{"A01-AB", {}, kNoNumber},
        RangeCase{"A01-B40", {}, "Both Ends Of The Range Must Begin The Same: A And B"},
        RangeCase{"A40-A01", {}, "The Range Ends Before It Begins"},
        RangeCase{"A001-A40", {}, kWidth}, RangeCase{"A01-A1", {}, kWidth},
        RangeCase{
            "A0-A1000", {}, "The Range Holds More Than 1000 Locations, Please Print It In Parts"},
        RangeCase{"A1-A1000", numbered("A", 1, 1000, 1), ""},
        RangeCase{"AISLE00001-AISLE99999",
                  {},
                  "The Range Holds More Than 1000 Locations, Please Print It In Parts"},
        RangeCase{"A01-A1234567890", {}, "A Location Can Have At Most 10 Characters: A1234567890"},
        RangeCase{"x-1234567890123456789012345",
                  {},
                  "A Location Can Have At Most 10 Characters: 1234567890123456789012345"}));

// Each test gets its own data folder inside a fresh temporary home, so the files written here are
// the only stock files read.
class LocationsInUse : public ::testing::Test {
protected:
    // Joins the lines with CR LF endings, as a stock file holds them.
    void write(const char* name, const QStringList& lines) {
        writeBytes(folder.filePath(QString::fromLatin1(name)), crlfLines(lines));
    }
    static QString line(const char* code, const char* location) {
        return stockline::build(QString::fromLatin1(code), QStringLiteral("B1"),
                                QStringLiteral("WIDGET"), QStringLiteral("1"),
                                QString::fromLatin1(location));
    }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
};

TEST_F(LocationsInUse, EachOnceInListOrderWithoutBlanksOrMarkers) {
    write("P1", {line("P1", "C01"), line("P1", "A02"), line("P1", "")});
    write("P2",
          {stockline::quarantined(line("P2", "A02"), QStringLiteral("WET")), line("P2", "B10")});
    // Written by hand, in small letters: the list order takes no notice of case.
    write("P3",
          {QStringLiteral(
              "P3          B1          WIDGET                                    1       a03")});
    // The expected list shows several rules. A02 appears once although P1 and P2's quarantined
    // line both use it. The blank location is dropped, and the quarantine marker stays off. The
    // order ignores case, placing a03 between A02 and B10 while keeping it as written.
    EXPECT_EQ(locationlabels::inUse(folder).value(),
              (QStringList{QStringLiteral("A02"), QStringLiteral("a03"), QStringLiteral("B10"),
                           QStringLiteral("C01")}));
}

TEST_F(LocationsInUse, AFileThatCannotBeReadIsReportedNotPassedOver) {
    write("P1", {line("P1", "C01")});
    // The fault is planned just before the call and cleared just after, before any ASSERT can
    // return. This way it touches only this read and cannot leak into later tests.
    syscalls::planFault({1, EIO, false});
    const FileResult<QStringList> locations = locationlabels::inUse(folder);
    syscalls::planFault({});
    ASSERT_FALSE(locations.ok());
    // The message ends with the system's text for EIO, so the failure is reported rather than the
    // file being skipped.
    EXPECT_TRUE(locations.error().message().endsWith(QStringLiteral("\": Input/output error")));
}

TEST(LocationLabels, OneBarcodeALabelOnTheGivenPaper) {
    // A sheet of 2 columns by 5 rows. Each location gives one label holding just its barcode.
    const LabelPaper sheet{.columns = 2, .rows = 5};
    EXPECT_EQ(locationlabels::printout({QStringLiteral("A01"), QStringLiteral("A02")}, sheet),
              (LabelPrintout{QStringLiteral("Location Labels"),
                             sheet,
                             {Label{{atLocation("A01")}}, Label{{atLocation("A02")}}}}));
}

}  // namespace
