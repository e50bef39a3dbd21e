/*
 * Tests how label settings are kept: a file of CRLF name=value lines is written in a fixed order
 * and read back into a LabelSettings of paper, print-on-add, printer and next label. Where the
 * file is silent, defaults come from the default locale and the paper kind. Each refusal names the
 * file and, for a single line, that line and its text; the check that labels fit the page runs
 * over the whole paper. labelPaperRefusal applies the same paper checks before saving, and an
 * oversized file is refused by size alone.
 */
#include "core/settings/labelsettings.h"

#include "core/sys/filesystem.h"
#include "support/tempinstall.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class LabelSettingsFile : public ::testing::Test {
protected:
    // Only the folder is made here, not made private; these tests check content, not permissions.
    void SetUp() override { ASSERT_FALSE(filesystem::makeFolderPath(install.path())); }
    // The default locale is reset after each test, so a locale set by the defaults test cannot
    // change the defaults another test sees.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Successful reads return "(read)", which no refusal message can equal, so cases compare plain
    // strings.
    QString refusalOf(const QByteArray& bytes) {
        writeBytes(install.labelSettings(), bytes);
        const FileResult<LabelSettings> read = readLabelSettings(install);
        return read.ok() ? QStringLiteral("(read)") : read.error().message();
    }

    TempHome home;
    InstallFolder install = home.install();
};

TEST_F(LabelSettingsFile, IsWrittenAsCrlfLinesBesideTheOtherSettingsAndReadsBack) {
    EXPECT_EQ(install.labelSettings(), home.path(QStringLiteral("config/radu2/labels")));
    // The paper fields are kind, label width, label height, columns, rows, page width and page
    // height, the same order the file writes them. Printer and next label are left at their
    // defaults, empty and 1.
    const LabelSettings letter{{LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4}, true};
    ASSERT_FALSE(writeLabelSettings(install, letter));
    // All ten lines are written even when the printer is empty. Numbers take their shortest form,
    // 100 rather than 100.0.
    EXPECT_EQ(
        fileBytes(install.labelSettings()),
        QByteArray("Kind=Sheet\r\nLabelWidth=66.7\r\nLabelHeight=25.4\r\nColumns=3\r\nRows=10\r\n"
                   "PageWidth=215.9\r\nPageHeight=279.4\r\nPrintOnAdd=Yes\r\nPrinter=\r\n"
                   "NextLabel=1\r\n"));
    ASSERT_TRUE(readLabelSettings(install).ok());
    EXPECT_EQ(readLabelSettings(install).value(), letter);

    const LabelSettings roll{{LabelPaper::Kind::Roll, 100, 50, 1, 1, 100, 50}, false};
    ASSERT_FALSE(writeLabelSettings(install, roll));
    EXPECT_EQ(fileBytes(install.labelSettings()),
              QByteArray("Kind=Roll\r\nLabelWidth=100\r\nLabelHeight=50\r\nColumns=1\r\nRows=1\r\n"
                         "PageWidth=100\r\nPageHeight=50\r\nPrintOnAdd=No\r\nPrinter=\r\n"
                         "NextLabel=1\r\n"));
    EXPECT_EQ(readLabelSettings(install).value(), roll);
}

// The paper follows the locale where nothing is stored, and a kind without sizes takes that
// kind's paper; what a file gives wins over the default.
TEST_F(LabelSettingsFile, GivesTheDefaultsOfThePaperWhereTheFileDoesNotSay) {
    const LabelPaper a4{LabelPaper::Kind::Sheet, 70, 37, 3, 8, 210, 297};
    const LabelPaper letter{LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4};
    const LabelPaper roll{LabelPaper::Kind::Roll, 62, 29, 1, 1, 62, 29};
    struct Case {
        QLocale locale;
        std::optional<QByteArray> file;
        LabelSettings expected;
    };
    // The UK and Germany get A4 and the US gets Letter. Kind=Roll alone gives the 62 x 29 roll. On
    // a roll the page follows the label, so LabelHeight=40 makes the page 40 high too. Columns=2
    // changes only the columns of the locale's paper.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), std::nullopt, {a4, false}},
        {QLocale(QLocale::German, QLocale::Germany), std::nullopt, {a4, false}},
        {QLocale(QLocale::English, QLocale::UnitedStates), std::nullopt, {letter, false}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         QByteArray("Kind=Roll\r\n"),
         {roll, false}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         QByteArray("Kind=Roll\r\nLabelHeight=40\r\nPrintOnAdd=Yes\r\n"),
         {{LabelPaper::Kind::Roll, 62, 40, 1, 1, 62, 40}, true}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         QByteArray("Columns=2\r\n\r\n"),
         {{LabelPaper::Kind::Sheet, 70, 37, 2, 8, 210, 297}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // The file from the previous case is removed first, so a case with no file reads defaults
        // only.
        QFile::remove(install.labelSettings());
        if (c.file)
            writeBytes(install.labelSettings(), *c.file);
        const FileResult<LabelSettings> read = readLabelSettings(install);
        ASSERT_TRUE(read.ok()) << read.error().message().toStdString();
        EXPECT_EQ(read.value(), c.expected);
    }
}

TEST_F(LabelSettingsFile, RefusesAGarbledFileNamingTheFileAndTheLine) {
    struct Case {
        QByteArray file;
        QString reason;
    };
    // A name must be one word before '=', and Kind, PrintOnAdd and the names match exactly. The
    // fit check has no line: 4 columns of 70 mm need 280 mm across a 210 mm page. NextLabel runs
    // from 1 to columns times rows: 3 x 8 gives 24, 2 x 8 gives 16, and a roll gives 1.
    const Case cases[] = {
        {"Kind=Sheet\r\nLabel Width=70\r\n",
         QStringLiteral("line 2, \"Label Width=70\", is not a label setting")},
        {"Kind=Sheet\r\nColumns\r\n",
         QStringLiteral("line 2, \"Columns\", is not a label setting")},
        {"Kind=Sheets\r\n", QStringLiteral("line 1, \"Kind=Sheets\", does not give Sheet or Roll")},
        {"Kind=Sheet\r\nLabelWidth=70mm\r\n",
         QStringLiteral("line 2, \"LabelWidth=70mm\", does not give a size in millimetres from 10 "
                        "to 1000")},
        {"LabelHeight=0\r\n", QStringLiteral("line 1, \"LabelHeight=0\", does not give a size in "
                                             "millimetres from 10 to 1000")},
        {"Kind=Sheet\r\n\r\nRows=0\r\n",
         QStringLiteral("line 3, \"Rows=0\", does not give a whole number from 1 to 50")},
        {"PrintOnAdd=yes\r\n",
         QStringLiteral("line 1, \"PrintOnAdd=yes\", does not give Yes or No")},
        {"Rows=8\r\nRows=9\r\n", QStringLiteral("line 2, \"Rows=9\", gives Rows a second time")},
        {"Kind=Sheet\r\nColumns=4\r\n",
         QStringLiteral("4 x 8 labels of 70 x 37 mm do not fit on a page of 210 x 297 mm")},
        {"NextLabel=25\r\n",
         QStringLiteral(
             "line 1, \"NextLabel=25\", does not give a place on the page, from 1 to 24")},
        {"Columns=2\r\nNextLabel=17\r\n",
         QStringLiteral(
             "line 2, \"NextLabel=17\", does not give a place on the page, from 1 to 16")},
        {"Kind=Roll\r\nNextLabel=2\r\n",
         QStringLiteral("line 2, \"NextLabel=2\", does not give a place on the page, from 1 to 1")},
        {"NextLabel=0\r\n",
         QStringLiteral(
             "line 1, \"NextLabel=0\", does not give a place on the page, from 1 to 24")},
        {"Printer=zebra\r\nPrinter=laser\r\n",
         QStringLiteral("line 2, \"Printer=laser\", gives Printer a second time")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf(c.file),
                  QStringLiteral("Cannot read \"%1\": %2").arg(install.labelSettings(), c.reason));
}

// Every size of a label and of its page is checked alike: a slip of 0.01 for 10 once printed
// pages 0 points high.
TEST_F(LabelSettingsFile, RefusesASizeBelowTenMillimetresNamingItsLine) {
    struct Case {
        QByteArray file;
        QString refusal;  // empty: the file is read
    };
    // Builds the size refusal for the given line number and line text.
    const auto tooSmall = [](int line, const char* text) {
        return QStringLiteral(
                   "line %1, \"%2\", does not give a size in millimetres from 10 to 1000")
            .arg(line)
            .arg(QString::fromLatin1(text));
    };
    // The bounds are inclusive: 9.99 is refused and 10 read. A 1 x 1 sheet of 70 x 37 on a 70 x 37
    // page reads, so labels that exactly fill the page fit. PageWidth=9 is refused as a size
    // before any fit check.
    const Case cases[] = {
        {"LabelHeight=0.01\r\n", tooSmall(1, "LabelHeight=0.01")},
        {"Kind=Roll\r\nLabelWidth=9.99\r\n", tooSmall(2, "LabelWidth=9.99")},
        {"Kind=Sheet\r\nPageWidth=9\r\n", tooSmall(2, "PageWidth=9")},
        {"Kind=Sheet\r\nRows=1\r\nPageHeight=0.5\r\n", tooSmall(3, "PageHeight=0.5")},
        {"Kind=Roll\r\nLabelWidth=10\r\nLabelHeight=10\r\n", {}},
        {"Kind=Sheet\r\nColumns=1\r\nRows=1\r\nPageWidth=70\r\nPageHeight=37\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(
            refusalOf(c.file),
            c.refusal.isEmpty()
                ? QStringLiteral("(read)")
                : QStringLiteral("Cannot read \"%1\": %2").arg(install.labelSettings(), c.refusal));
    }
}

// The printer is any name the system gives, the default printer where none is given; the next
// label is a place on the page of the paper.
TEST_F(LabelSettingsFile, ReadsThePrinterAndTheNextLabel) {
    // The expected sheet is whatever defaultLabelPaper gives, so these cases do not depend on the
    // locale.
    const LabelPaper a4 = defaultLabelPaper(LabelPaper::Kind::Sheet);
    struct Case {
        QByteArray file;
        LabelSettings expected;
    };
    // The printer value is everything after the first '=', blanks and a second '=' included.
    // NextLabel=20 is the last place of 2 x 10.
    const Case cases[] = {
        {"Printer=zebra-zd420\r\nNextLabel=24\r\n", {a4, false, QStringLiteral("zebra-zd420"), 24}},
        {"Printer=\r\nNextLabel=1\r\n", {a4, false, {}, 1}},
        {"Kind=Roll\r\nPrinter=Label Printer=2\r\n",
         {rollOfLabels(62, 29), false, QStringLiteral("Label Printer=2"), 1}},
        {"Columns=2\r\nRows=10\r\nLabelHeight=29.7\r\nNextLabel=20\r\n",
         {{LabelPaper::Kind::Sheet, 70, 29.7, 2, 10, 210, 297}, false, {}, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        writeBytes(install.labelSettings(), c.file);
        const FileResult<LabelSettings> read = readLabelSettings(install);
        ASSERT_TRUE(read.ok()) << read.error().message().toStdString();
        EXPECT_EQ(read.value(), c.expected);
    }
}

// What the labels window saves is checked first: a sheet that kept the page of the roll chosen
// before cannot be saved, or the file would refuse every read after it. What may be saved reads
// back as it was.
TEST_F(LabelSettingsFile, APaperIsCheckedBeforeItIsSavedAndWhatIsSavedReadsBack) {
    struct Case {
        LabelSettings settings;
        QString refusal;  // empty: saved as `bytes`
        QByteArray bytes = {};
    };
    // A LabelSettings given only a paper defaults to no print-on-add, no printer and next label 1.
    // The first case is a sheet left with a roll's 62 x 29 page.
    const Case cases[] = {
        {{{LabelPaper::Kind::Sheet, 70, 37, 3, 8, 62, 29}},
         QStringLiteral("3 x 8 labels of 70 x 37 mm do not fit on a page of 62 x 29 mm")},
        {{{LabelPaper::Kind::Sheet, 70, 37, 3, 8, 30, 29}},
         QStringLiteral("3 x 8 labels of 70 x 37 mm do not fit on a page of 30 x 29 mm")},
        {{{LabelPaper::Kind::Sheet, 70, 37, 4, 8, 210, 297}},
         QStringLiteral("4 x 8 labels of 70 x 37 mm do not fit on a page of 210 x 297 mm")},
        {{defaultLabelPaper(LabelPaper::Kind::Sheet), true, QStringLiteral("zebra-zd420"), 24},
         {},
         "Kind=Sheet\r\nLabelWidth=70\r\nLabelHeight=37\r\nColumns=3\r\nRows=8\r\nPageWidth=210\r\n"
         "PageHeight=297\r\nPrintOnAdd=Yes\r\nPrinter=zebra-zd420\r\nNextLabel=24\r\n"},
        {{rollOfLabels(62, 29)},
         {},
         "Kind=Roll\r\nLabelWidth=62\r\nLabelHeight=29\r\nColumns=1\r\nRows=1\r\nPageWidth=62\r\n"
         "PageHeight=29\r\nPrintOnAdd=No\r\nPrinter=\r\nNextLabel=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // labelPaperRefusal gives the bare reason, without the file prefix, or nothing when the
        // paper may be saved.
        EXPECT_EQ(labelPaperRefusal(c.settings.paper).value_or(QString()), c.refusal);
        if (!c.refusal.isEmpty())
            continue;
        ASSERT_FALSE(writeLabelSettings(install, c.settings));
        EXPECT_EQ(fileBytes(install.labelSettings()), c.bytes);
        ASSERT_TRUE(readLabelSettings(install).ok());
        EXPECT_EQ(readLabelSettings(install).value(), c.settings);
    }
}

TEST_F(LabelSettingsFile, RefusesAFileBeyondTheLimitOfASettingsFile) {
    // Newlines alone would read as blank lines, so only the size can cause this refusal;
    // isBeyondLimit tells it apart from a content refusal.
    writeBytes(install.labelSettings(), QByteArray(64 * 1024 + 1, '\n'));
    const FileResult<LabelSettings> read = readLabelSettings(install);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(filesystem::isBeyondLimit(read.error()));
}

}  // namespace
