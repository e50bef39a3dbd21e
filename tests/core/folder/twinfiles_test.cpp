// Two files can read as one stock code: the older program's code page spelling beside UTF-8, or
// two letter cases made by hand. Whichever were found first would hide the other's stock from
// every lookup, issue and amendment, so both are found and no change touches either.

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/folder/stockname.h"
#include "core/sys/filenames.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

namespace {

const QByteArray kDayRecords = "Addition To Stock\r\nEARLIER\r\nAt 09:00:00\r\n-----------\r\n";

class TwinFilesTest : public ::testing::Test {
protected:
    void SetUp() override { writeBytes(file(QStringLiteral("eod")), kDayRecords); }

    QString file(const QString& name) const { return folder.filePath(name); }
    // A stock file whose name is `nameBytes`, holding its own name as its one line.
    QString plant(const QByteArray& nameBytes) {
        const QString name = filenames::decode(nameBytes);
        writeBytes(file(name), nameBytes + " line\r\n");
        return name;
    }
    // The message of an added line refused, or "(committed)".
    QString refusalOfAdd(const QString& code) {
        const FileResult<DataFolder::Outcome> added =
            folder.commitStockChange(code, [](const QByteArray& current) {
                return std::optional(DataFolder::StockChange{
                    current + "NEW\r\n",
                    "Addition To Stock\r\nNEW\r\nAt 10:00:00\r\n-----------\r\n"});
            });
        return added.ok() ? QStringLiteral("(committed)") : added.error().message();
    }
    QString refusal(const QString& notice) const {
        return QStringLiteral(
                   "Cannot change \"%1\": %2. Rename One Of Them Before Changing This Stock.")
            .arg(folder.path(), notice);
    }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
};

struct TwinCase {
    const char* name;
    const char* code;        // as typed, UTF-8
    const char* firstBytes;  // the file names, in the order they are named
    const char* secondBytes;
    const char* notice;  // UTF-8
};

class TwinFiles : public TwinFilesTest, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(TwinFiles, AreBothFoundAndNoChangeTouchesEitherUntilOneIsRenamed) {
    const QString first = plant(GetParam().firstBytes);
    const QString second = plant(GetParam().secondBytes);
    const QString code = QString::fromUtf8(GetParam().code);
    EXPECT_EQ(folder.findStock(code), (QStringList{first, second}));

    const QStringList entries = folderEntries(folder.path());
    EXPECT_EQ(refusalOfAdd(code), refusal(QString::fromUtf8(GetParam().notice)));
    EXPECT_EQ(fileBytes(file(first)), QByteArray(GetParam().firstBytes) + " line\r\n");
    EXPECT_EQ(fileBytes(file(second)), QByteArray(GetParam().secondBytes) + " line\r\n");
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))), kDayRecords);
    // No redo record, no work file: nothing was begun.
    EXPECT_EQ(folderEntries(folder.path()),
              QStringList({QStringLiteral(".lock"), QStringLiteral(".work")}) + entries);
    EXPECT_EQ(folderEntries(folder.workFolder()), QStringList());

    // Once the user has renamed one, the code is the other's again.
    ASSERT_EQ(std::rename(filenames::encode(file(second)).constData(),
                          filenames::encode(file(QStringLiteral("SET-ASIDE"))).constData()),
              0);
    EXPECT_EQ(folder.findStock(code), QStringList{first});
    ASSERT_EQ(refusalOfAdd(code), QStringLiteral("(committed)"));
    EXPECT_EQ(fileBytes(file(first)), QByteArray(GetParam().firstBytes) + " line\r\nNEW\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, TwinFiles,
    ::testing::Values(
        TwinCase{"CodePageBesideUtf8", "café", "CAF\xc3\x89", "CAF\xc9",
                 "Two Files Hold Stock Code café: CAFÉ (UTF-8) and CAFÉ (Windows-1252)"},
        TwinCase{"TwoLetterCases", "abc", "ABC", "abc",
                 "Two Files Hold Stock Code abc: ABC and abc"}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

// Names in neither the typed nor the upper-case form come from the index, which keeps every name
// of one form; the writer uses it as the lookups built it.
TEST_F(TwinFilesTest, NamesOnlyTheIndexKnowsAreFoundTogether) {
    const QString mixed = plant("Abc");
    const QString other = plant("aBc");
    (void)folder.findStock(QStringLiteral("abc"));
    folder.waitForIndex();
    EXPECT_EQ(folder.findStock(QStringLiteral("abc")), (QStringList{mixed, other}));
    EXPECT_EQ(refusalOfAdd(QStringLiteral("abc")),
              refusal(QStringLiteral("Two Files Hold Stock Code abc: Abc and aBc")));

    const QString upper = plant("ABC");
    EXPECT_EQ(refusalOfAdd(QStringLiteral("ABC  ")),
              refusal(QStringLiteral("Two Files Hold Stock Code ABC: ABC, Abc and aBc")));
    EXPECT_EQ(fileBytes(file(upper)), QByteArray("ABC line\r\n"));
    EXPECT_EQ(fileBytes(file(mixed)), QByteArray("Abc line\r\n"));
    EXPECT_EQ(fileBytes(file(other)), QByteArray("aBc line\r\n"));
    EXPECT_EQ(fileBytes(file(QStringLiteral("eod"))), kDayRecords);
}

// Names that read alike are each followed by the code page they are in, so the user can tell which
// to rename; names that read apart are shown as they read.
TEST(TwinFilesNotice, TellsApartNamesThatReadAlikeByTheirCodePage) {
    QStringList names;
    for (const char* bytes : {"CAF\xc9", "caf\xc3\xa9", "CAF\xc3\x89"})
        names.append(filenames::decode(QByteArray(bytes)));
    EXPECT_EQ(stockname::twinFilesNotice(QStringLiteral("CAFÉ"), names),
              QStringLiteral(
                  "Two Files Hold Stock Code CAFÉ: CAFÉ (Windows-1252), café and CAFÉ (UTF-8)"));
}

// A share that ignores letter case, or a hard link, shows one file under two names: it is one
// stock file, and changes go through.
TEST_F(TwinFilesTest, TwoNamesOfOneFileAreOneStockFile) {
    const QString upper = plant("ABC");
    ASSERT_EQ(::link(filenames::encode(file(upper)).constData(),
                     filenames::encode(file(QStringLiteral("abc"))).constData()),
              0);
    EXPECT_EQ(folder.findStock(QStringLiteral("abc")), QStringList{QStringLiteral("abc")});
    EXPECT_EQ(refusalOfAdd(QStringLiteral("abc")), QStringLiteral("(committed)"));
}

}  // namespace
