#include "core/settings/labelsettings.h"

#include "core/sys/filesystem.h"
#include "support/tempinstall.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class LabelSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(filesystem::makeFolderPath(install.path())); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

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
    const LabelSettings letter{{LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4}, true};
    ASSERT_FALSE(writeLabelSettings(install, letter));
    EXPECT_EQ(
        fileBytes(install.labelSettings()),
        QByteArray("Kind=Sheet\r\nLabelWidth=66.7\r\nLabelHeight=25.4\r\nColumns=3\r\nRows=10\r\n"
                   "PageWidth=215.9\r\nPageHeight=279.4\r\nPrintOnAdd=Yes\r\n"));
    ASSERT_TRUE(readLabelSettings(install).ok());
    EXPECT_EQ(readLabelSettings(install).value(), letter);

    const LabelSettings roll{{LabelPaper::Kind::Roll, 100, 50, 1, 1, 100, 50}, false};
    ASSERT_FALSE(writeLabelSettings(install, roll));
    EXPECT_EQ(fileBytes(install.labelSettings()),
              QByteArray("Kind=Roll\r\nLabelWidth=100\r\nLabelHeight=50\r\nColumns=1\r\nRows=1\r\n"
                         "PageWidth=100\r\nPageHeight=50\r\nPrintOnAdd=No\r\n"));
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
    const Case cases[] = {
        {"Kind=Sheet\r\nLabel Width=70\r\n",
         QStringLiteral("line 2, \"Label Width=70\", is not a label setting")},
        {"Kind=Sheet\r\nColumns\r\n",
         QStringLiteral("line 2, \"Columns\", is not a label setting")},
        {"Kind=Sheets\r\n", QStringLiteral("line 1, \"Kind=Sheets\", does not give Sheet or Roll")},
        {"Kind=Sheet\r\nLabelWidth=70mm\r\n",
         QStringLiteral("line 2, \"LabelWidth=70mm\", does not give a size in millimetres above 0, "
                        "at most 1000")},
        {"LabelHeight=0\r\n", QStringLiteral("line 1, \"LabelHeight=0\", does not give a size in "
                                             "millimetres above 0, at most 1000")},
        {"Kind=Sheet\r\n\r\nRows=0\r\n",
         QStringLiteral("line 3, \"Rows=0\", does not give a whole number from 1 to 50")},
        {"PrintOnAdd=yes\r\n",
         QStringLiteral("line 1, \"PrintOnAdd=yes\", does not give Yes or No")},
        {"Rows=8\r\nRows=9\r\n", QStringLiteral("line 2, \"Rows=9\", gives Rows a second time")},
        {"Kind=Sheet\r\nColumns=4\r\n",
         QStringLiteral("4 x 8 labels of 70 x 37 mm do not fit on a page of 210 x 297 mm")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf(c.file),
                  QStringLiteral("Cannot read \"%1\": %2").arg(install.labelSettings(), c.reason));
}

TEST_F(LabelSettingsFile, RefusesAFileBeyondTheLimitOfASettingsFile) {
    writeBytes(install.labelSettings(), QByteArray(64 * 1024 + 1, '\n'));
    const FileResult<LabelSettings> read = readLabelSettings(install);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(filesystem::isBeyondLimit(read.error()));
}

}  // namespace
