// Lists saved as workbooks and .csv files, read back by a real reader (openpyxl, Python's csv).
#include "core/record/logrecords.h"
#include "core/sheets/logtables.h"
#include "core/sheets/savetable.h"
#include "core/sheets/stocktables.h"
#include "core/sheets/xlsxfile.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "support/sheetreader.h"
#include "support/tempinstall.h"
#include "support/utf8.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using sheets::SaveOutcome;

// Codes a spreadsheet would misread, a formula typed as a description, the old code page's
// characters, quantities that fill the whole quantity field, and a quarantined line.
QStringList awkwardLines() {
    return {stockline::quarantined(stockline::build(QStringLiteral("XYZ"), QStringLiteral("B9"),
                                                    QStringLiteral("BOX, LARGE"),
                                                    QStringLiteral("4"), QStringLiteral("A02")),
                                   QStringLiteral("WET")),
            stockline::build(QStringLiteral("ABC"), QStringLiteral("B1"),
                             QStringLiteral("CAFÉ € ‘Q’ ß"), QStringLiteral("1234567"),
                             QStringLiteral("B02")),
            stockline::build(QStringLiteral("1E5"), QStringLiteral("000123"),
                             QStringLiteral("=HYPERLINK(\"HTTP://X\")"), QStringLiteral("999.999"),
                             QStringLiteral("A01"))};
}

// Each test gets its own fresh temporary folder from the `dir` member, so `entries()` only ever
// sees what that test's saves left behind.
class SavedListsTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    // Saves with a `NoProgress` reporter and without the data-folder argument that
    // `TheDataFolderIsRefusedByWhateverPathLeadsToIt` passes explicitly.
    SaveOutcome save(const sheets::Table& table, const QString& name) {
        NoProgress quiet;
        return sheets::saveTable(table, pathOf(name), QString(), quiet);
    }
    // `Hidden` is included so that any hidden work file left beside the saved one makes the
    // listing differ from the expected names.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // `EXPECT_TRUE` rather than `ASSERT_TRUE` because gtest's fatal assertions need a void
    // function; if the open fails, `readAll` yields nothing and the caller's comparison fails
    // instead.
    QByteArray bytesOf(const QString& name) const {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Clears any planned system-call fault even when a test stops early, so a fault can never
    // reach the next test's saves or file reads.
    void TearDown() override { syscalls::planFault({}); }

    QTemporaryDir dir;
};

// Packs the reader's `type`, stored `value` and `computed` value into one array, so a single
// `EXPECT_EQ` checks all three and prints them together on failure.
QJsonArray cell(const QJsonObject& sheet, int row, int column) {
    const QJsonObject c = sheet[QStringLiteral("rows")][row][column].toObject();
    return {c[QStringLiteral("type")], c[QStringLiteral("value")], c[QStringLiteral("computed")]};
}

// A cell as the reader tells it: its type, its value as stored, its value as computed.
QJsonArray typed(const char* type, const char* value) {
    // For a plain cell the stored and computed values are the same text.
    return {u8(type), u8(value), u8(value)};
}
QJsonArray text(const char* value) {
    return typed("text", value);
}
QJsonArray number(double value) {
    return {u8("number"), value, value};
}
// The stored value is the formula text; the computed value is the number the reader reports for
// it.
QJsonArray formula(const char* formula, double value) {
    return {u8("formula"), u8(formula), value};
}
// A cell the reader reports with no type and no value, such as the unused Quarantine cell of a
// line that is not quarantined.
const QJsonArray kEmpty{QJsonValue(), QJsonValue(), QJsonValue()};

// The lines are handed over as XYZ, ABC, 1E5, but the rows come back sorted by stock code, so the
// table orders them itself.
TEST_F(SavedListsTest, TheFullStockListReadsBackAsTypedCellsUnderAFrozenFilteredHeader) {
    const SaveOutcome saved = save(stocktables::fullStockList(awkwardLines()), u8("stock.xlsx"));
    EXPECT_EQ(saved.kind, SaveOutcome::Kind::Saved);
    EXPECT_EQ(saved.message, u8("Full Stock List Saved As ") + pathOf(u8("stock.xlsx")));
    EXPECT_EQ(entries(), QStringList{u8("stock.xlsx")});

    const QJsonObject sheet = readSheetBack(pathOf(u8("stock.xlsx")));
    EXPECT_EQ(sheet[QStringLiteral("sheets")].toArray(), strings({"Full Stock List"}));
    EXPECT_EQ(sheet[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
    // The filter covers the six columns of the heading row and the three lines (rows 1 to 4),
    // leaving the Total row at row 5 outside it.
    EXPECT_EQ(sheet[QStringLiteral("autofilter")].toString(), QStringLiteral("A1:F4"));
    const char* const headings[] = {"Stock Code", "Batch",    "Description",
                                    "Quantity",   "Location", "Quarantine"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(cell(sheet, 0, c), text(headings[c])) << c;
        // Every heading cell is stored bold.
        EXPECT_TRUE(sheet[QStringLiteral("rows")][0][c][QStringLiteral("bold")].toBool()) << c;
    }
    // In list order: "1E5" before "ABC" before "XYZ".
    const QList<QJsonArray> rows[] = {
        {text("1E5"), text("000123"), text("=HYPERLINK(\"HTTP://X\")"), number(999.999),
         text("A01"), kEmpty},
        {text("ABC"), text("B1"), text("CAFÉ € ‘Q’ ß"), number(1234567), text("B02"), kEmpty},
        {text("XYZ"), text("B9"), text("BOX, LARGE"), number(4), text("A02"),
         text("BONDED    WET")},
    };
    // `r + 1` skips the heading row. "1E5" and "000123" stay text, so they are neither read as a
    // number nor lose their zeros, and the formula-like description stays text that is never run.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(sheet, r + 1, c), rows[r][c]) << r << "," << c;
    EXPECT_EQ(cell(sheet, 4, 0), text("Total"));
    // 999.999 + 1234567 + 4 = 1235570.999. `SUBTOTAL` with 109 sums only rows the filter leaves
    // visible, so the total follows the filter.
    EXPECT_EQ(cell(sheet, 4, 3), formula("=SUBTOTAL(109,D2:D4)", 1235570.999));
    // Each column as wide as its longest entry and two more (stored with the few hundredths a
    // spreadsheet adds for the cell's padding).
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // `int()` drops the padding hundredths. A is "Stock Code", 10 characters plus 2 = 12. C is the
    // 22-character formula-like description plus 2 = 24. F is "BONDED    WET", 13 plus 2 = 15.
    EXPECT_EQ(int(widths[QStringLiteral("A")].toDouble()), 12);
    EXPECT_EQ(int(widths[QStringLiteral("C")].toDouble()), 24);
    EXPECT_EQ(int(widths[QStringLiteral("F")].toDouble()), 15);
}

// The same table is written as .csv; the extension alone picks the format.
TEST_F(SavedListsTest, TheSameListAsCsvHasTheSameRowsAndNoFieldASpreadsheetWouldRun) {
    EXPECT_EQ(save(stocktables::fullStockList(awkwardLines()), u8("stock.csv")).kind,
              SaveOutcome::Kind::Saved);
    const QByteArray bytes = bytesOf(u8("stock.csv"));
    // UTF-8 byte order mark, so a spreadsheet opening the file reads the accented and currency
    // characters correctly.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Four CRLF endings, for the heading and three lines, so the .csv has no Total row. The equal
    // count of bare `'\n'` shows no line ends without a `'\r'`.
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_EQ(bytes.count('\n'), 4);
    // The comma inside the description forces the field into quotes.
    EXPECT_TRUE(bytes.contains("\"BOX, LARGE\""));

    // The formula-like description gains a leading apostrophe so a spreadsheet shows it as text;
    // every field reads back as a string, quantities included.
    const QJsonArray expected{
        strings({"Stock Code", "Batch", "Description", "Quantity", "Location", "Quarantine"}),
        strings({"1E5", "000123", "'=HYPERLINK(\"HTTP://X\")", "999.999", "A01", ""}),
        strings({"ABC", "B1", "CAFÉ € ‘Q’ ß", "1234567", "B02", ""}),
        strings({"XYZ", "B9", "BOX, LARGE", "4", "A02", "BONDED    WET"})};
    EXPECT_EQ(readSheetBack(pathOf(u8("stock.csv")))[QStringLiteral("rows")].toArray(), expected);
}

TEST_F(SavedListsTest, HistoryRecordsKeepTheirDatesAndTimesAndTotalWhatWasAddedAndIssued) {
    // Builds one record in the log's four-field shape: kind, stock line, time field with its
    // prefix, separator. Batch "-7" begins with a minus sign.
    const auto entry = [](QDate day, const QString& kind, const QString& quantity,
                          const QString& time) {
        return history::Entry{
            day,
            {kind,
             stockline::build(QStringLiteral("ABC"), QStringLiteral("-7"), QStringLiteral("BOX"),
                              quantity, QStringLiteral("A01")),
             transactionlog::kTimePrefix + time, transactionlog::kSeparator}};
    };
    const QList<history::Entry> entries{
        entry({2026, 12, 1}, transactionlog::kAddition, QStringLiteral("10"),
              QStringLiteral("09:15:00")),
        entry({2026, 12, 2}, transactionlog::kIssue, QStringLiteral("3"),
              QStringLiteral("17:45:30 on GOODS-IN")),
        entry({2026, 12, 2}, transactionlog::kAmend, QStringLiteral("6"),
              QStringLiteral("17:50:00"))};
    // `Match::Batch` gives the sheet the name "Batch Trace".
    EXPECT_EQ(
        save(logtables::history(entries, history::Query::Match::Batch), u8("trace.xlsx")).kind,
        SaveOutcome::Kind::Saved);

    const QJsonObject sheet = readSheetBack(pathOf(u8("trace.xlsx")));
    EXPECT_EQ(sheet[QStringLiteral("sheets")].toArray(), strings({"Batch Trace"}));
    EXPECT_EQ(cell(sheet, 1, 0), typed("date", "2026-12-01"));
    // "17:45:30 on GOODS-IN" is split: the time goes to column B as a time cell and the
    // workstation to column C.
    EXPECT_EQ(cell(sheet, 2, 1), typed("time", "17:45:30"));
    EXPECT_EQ(cell(sheet, 2, 2), text("GOODS-IN"));
    EXPECT_EQ(cell(sheet, 1, 2), kEmpty);  // a record from before workstations were named
    EXPECT_EQ(cell(sheet, 2, 3), text("Issue From Stock"));
    EXPECT_EQ(cell(sheet, 1, 5), text("-7"));  // a batch that begins like a formula stays text
    EXPECT_EQ(cell(sheet, 1, 8), number(10));
    // The record's quantity goes to Added for an addition and to Issued for an issue. An amendment
    // puts a count of 1 in Amendments, not its quantity of 6.
    const QJsonArray addedIssuedAmended[] = {
        {number(10), kEmpty, kEmpty}, {kEmpty, number(3), kEmpty}, {kEmpty, kEmpty, number(1)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cell(sheet, r + 1, 9 + c), addedIssuedAmended[r][c]) << r << "," << c;
    EXPECT_EQ(cell(sheet, 4, 9), formula("=SUBTOTAL(109,J2:J4)", 10));
    EXPECT_EQ(cell(sheet, 4, 10), formula("=SUBTOTAL(109,K2:K4)", 3));
    EXPECT_EQ(cell(sheet, 4, 11), formula("=SUBTOTAL(109,L2:L4)", 1));
    // Twelve columns, A to L, over the heading and three records.
    EXPECT_EQ(sheet[QStringLiteral("autofilter")].toString(), QStringLiteral("A1:L4"));
}

// A failure at any step leaves what stood under the name as it was, and no work file beside it.
struct Failure {
    const char* name;
    const char* file;
    syscalls::Call call;
    int error;
    const char* message;  // %1: the folder, %2: the file's path
};

class SaveFailureTest : public SavedListsTest, public ::testing::WithParamInterface<Failure> {};

// A file with known content stands under the name first, so the test can show a failed save leaves
// it untouched.
TEST_P(SaveFailureTest, SaysWhichAndKeepsTheFileThatStoodThere) {
    const Failure& failure = GetParam();
    const QString file = u8(failure.file);
    QFile old(pathOf(file));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's list");
    old.close();
    // Plans a fault limited to the chosen call kind, returning the chosen errno.
    syscalls::planFault({.failAt = 1, .error = failure.error, .only = failure.call});
    const SaveOutcome saved = save(stocktables::fullStockList(awkwardLines()), file);
    // The plan is cleared before the checks so that `bytesOf`'s own open is not caught by it.
    syscalls::planFault({});
    EXPECT_EQ(saved.kind, SaveOutcome::Kind::Failed);
    // `%1` becomes the folder with a trailing slash and `%2` the full path; the parenthesised
    // wording is the system's text for the errno.
    EXPECT_EQ(saved.message, u8(failure.message)
                                 .replace(QStringLiteral("%1"), dir.path() + u'/')
                                 .replace(QStringLiteral("%2"), pathOf(file)));
    // Only the old file remains, with no work file beside it.
    EXPECT_EQ(entries(), QStringList{file});
    EXPECT_EQ(bytesOf(file), "yesterday's list");
}

// A failure to open in the folder is reported as an unwritable folder; `ENOSPC` on either a write
// or a flush is reported as a full disk naming the path; a failure of the final rename is reported
// as a file in use. The last argument turns each case's `name` into the instance name.
INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    ::testing::Values(
        Failure{"FolderNotWritable", "list.xlsx", syscalls::Call::Openat, EACCES,
                "The Folder %1 Cannot Be Written To (Permission denied), Nothing Was Saved"},
        Failure{"ReadOnlyShare", "list.csv", syscalls::Call::Openat, EROFS,
                "The Folder %1 Cannot Be Written To (Read-only file system), Nothing Was Saved"},
        Failure{"DiskFull", "list.xlsx", syscalls::Call::Pwrite, ENOSPC,
                "The Disk Is Full, Nothing Was Saved As %2"},
        Failure{"DiskFullAtTheFlush", "list.csv", syscalls::Call::Fsync, ENOSPC,
                "The Disk Is Full, Nothing Was Saved As %2"},
        Failure{"FileHeldOpen", "list.xlsx", syscalls::Call::Renameat, EBUSY,
                "The File %2 Is In Use Or Cannot Be Replaced (Device or resource busy), "
                "Nothing Was Saved"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedListsTest, ANameAsLongAsTheFileSystemTakesIsSavedAndAFolderInTheWayIsNamed) {
    // 251 + ".csv" makes 255 characters, the usual longest file name on common Linux file systems.
    const QString longest = QString(251, u'n') + QStringLiteral(".csv");
    EXPECT_EQ(save(stocktables::fullStockList(awkwardLines()), longest).kind,
              SaveOutcome::Kind::Saved);
    // A folder under the target name makes the final replace fail with "Is a directory", which is
    // reported with the file-in-use wording; the folder stays where it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u8("taken.xlsx")));
    EXPECT_EQ(save(stocktables::fullStockList(awkwardLines()), u8("taken.xlsx")).message,
              u8("The File ") + pathOf(u8("taken.xlsx")) +
                  u8(" Is In Use Or Cannot Be Replaced (Is a directory), Nothing Was Saved"));
    EXPECT_EQ(entries(), (QStringList{longest, u8("taken.xlsx")}));
}

TEST_F(SavedListsTest, TheDataFolderIsRefusedByWhateverPathLeadsToIt) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(u8("Data")));
    // `alias` is a symbolic link to `Data`, so the target path does not name the data folder
    // directly; the save is still refused.
    ASSERT_TRUE(QFile::link(pathOf(u8("Data")), pathOf(u8("alias"))));
    NoProgress quiet;
    const SaveOutcome saved =
        sheets::saveTable(stocktables::fullStockList(awkwardLines()), pathOf(u8("alias/list.csv")),
                          pathOf(u8("Data/")), quiet);
    EXPECT_EQ(saved.kind, SaveOutcome::Kind::Failed);
    EXPECT_EQ(saved.message, u8("Lists Cannot Be Saved In The Data Folder, Where Every Workstation "
                                "Would Take Them For Stock. Nothing Was Saved"));
    // Refused before anything was written into `Data`.
    EXPECT_TRUE(
        QDir(pathOf(u8("Data"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The same share mounted a second way shows other numbers; its writer lock gives it away.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u8("share")));
    // An empty `.lock` file is all that marks `share` here.
    writeBytes(pathOf(u8("share/.lock")), {});
    EXPECT_EQ(sheets::saveTable(stocktables::fullStockList(awkwardLines()),
                                pathOf(u8("share/list.csv")), pathOf(u8("Data/")), quiet)
                  .kind,
              SaveOutcome::Kind::Failed);
    // Refused without creating the file.
    EXPECT_FALSE(QFile::exists(pathOf(u8("share/list.csv"))));
}

// A log edited by hand can put anything where a time stands: text is guarded wherever it stands.
TEST_F(SavedListsTest, TextInAColumnOfTimesIsGuardedToo) {
    // The time field holds "At =1+1" instead of the usual prefix and time.
    const QList<history::Entry> entries{
        {{2026, 12, 1},
         {transactionlog::kAddition,
          stockline::build(u8("ABC"), u8("B1"), u8("BOX"), u8("1"), u8("A01")), u8("At =1+1"),
          transactionlog::kSeparator}}};
    ASSERT_EQ(save(logtables::history(entries, history::Query::Match::Text), u8("h.csv")).kind,
              SaveOutcome::Kind::Saved);
    // Row 1, column 1 is the Time column of the first record; the formula-like text gets the same
    // leading apostrophe as any other text cell.
    EXPECT_EQ(readSheetBack(pathOf(u8("h.csv")))[QStringLiteral("rows")][1][1].toString(),
              u8("'=1+1"));
}

// The missing subfolder yields `ENOENT`'s text in the folder message, and `gone` is not created.
TEST_F(SavedListsTest, AFolderThatIsNotThereIsNamed) {
    NoProgress quiet;
    const SaveOutcome saved = sheets::saveTable(stocktables::fullStockList(awkwardLines()),
                                                pathOf(u8("gone/list.xlsx")), QString(), quiet);
    EXPECT_EQ(saved.message,
              QStringLiteral("The Folder ") + pathOf(u8("gone/")) +
                  QStringLiteral(" Cannot Be Written To (No such file or directory), "
                                 "Nothing Was Saved"));
    EXPECT_TRUE(entries().isEmpty());
}

// Agrees to go on at the first report (one report stored) and cancels at the second (two stored),
// keeping every `(done, total)` pair for the test to compare.
class StopAtSecondReport final : public Progress {
public:
    // Returning false cancels the save.
    bool carryOn(qsizetype done, qsizetype total) override {
        reports.append({done, total});
        return reports.size() < 2;
    }
    QList<std::pair<qsizetype, qsizetype>> reports;
};

// 5000 lines are enough for a second progress report, which cancels the save.
TEST_F(SavedListsTest, ACancelledSaveLeavesNothingInEitherForm) {
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines.append(stockline::build(QStringLiteral("C%1").arg(i), QStringLiteral("B"),
                                      QStringLiteral("D"), QStringLiteral("1"),
                                      QStringLiteral("A")));
    for (const char* name : {"big.xlsx", "big.csv"}) {
        StopAtSecondReport progress;
        const SaveOutcome saved = sheets::saveTable(stocktables::fullStockList(lines),
                                                    pathOf(u8(name)), QString(), progress);
        EXPECT_EQ(saved.kind, SaveOutcome::Kind::Cancelled) << name;
        EXPECT_EQ(saved.message, QStringLiteral("Saving Cancelled, Nothing Was Saved"));
        // Both formats report at 0 and again after 1024 rows, out of the full 5000.
        EXPECT_EQ(progress.reports,
                  (QList<std::pair<qsizetype, qsizetype>>{{0, 5000}, {1024, 5000}}));
    }
    // Neither cancelled save leaves its file or a work file behind.
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SavedListsTest, AListLongerThanAWorksheetIsRefusedBeforeAnyRowIsMade) {
    // Fields in order: name, file stem, columns, row count, row maker. `kMostWorksheetRows - 1`
    // lines plus the heading row already fill every worksheet row, so the Total row would not fit.
    const sheets::Table huge{QStringLiteral("Full Stock List"),
                             QStringLiteral("stock-list"),
                             {{QStringLiteral("Stock Code")}},
                             sheets::kMostWorksheetRows - 1,
                             [](qsizetype) -> sheets::Row {
                                 // Any call to the row maker fails the test, proving the refusal
                                 // happens before rows are built.
                                 ADD_FAILURE();
                                 return {};
                             }};
    const SaveOutcome saved = save(huge, u8("huge.xlsx"));
    // The two sentences are joined by CRLF, not a space.
    EXPECT_EQ(saved.message,
              QStringLiteral("The List Has Too Many Lines For A Workbook, Save It As "
                             ".csv\r\nNothing Was Saved"));
    EXPECT_TRUE(entries().isEmpty());
}

}  // namespace
