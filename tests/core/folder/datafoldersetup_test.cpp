/*
 * Tests createDataFolder, which makes "Data/" under a home folder holding an empty eod, a
 * WARNING.TXT notice and a Backup folder with its note, and returns the folder's path with a
 * trailing slash. Running it again over a complete data folder leaves every file and its contents
 * as they were. A "Data" without eod, or a "Backup" without its note, is taken as a folder of
 * other use and refused, with an error naming that folder.
 */
#include "core/folder/datafoldersetup.h"

#include "core/sys/filesystem.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

namespace {

TEST(CreateDataFolder, MakesTheDataFolderWithItsFixedContents) {
    TempHome home;
    const FileResult<QString> data = createDataFolder(home.path());
    ASSERT_TRUE(data.ok());
    const QString folder = home.path(QStringLiteral("Data/"));
    EXPECT_EQ(data.value(), folder);
    EXPECT_EQ(folderEntries(folder),
              (QStringList{QStringLiteral("Backup"), QStringLiteral("WARNING.TXT"),
                           QStringLiteral("eod")}));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("eod")), QByteArray());
    EXPECT_EQ(fileBytes(folder + QStringLiteral("WARNING.TXT")),
              QByteArray("DO NOT MODIFY FILES IN THIS FOLDER\r\n"));
    EXPECT_EQ(folderEntries(folder + QStringLiteral("Backup")),
              QStringList{QStringLiteral("Backup.txt")});
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Backup/Backup.txt")),
              QByteArray("In the event of a corrupt data file,\r\nCopy the file from here to the "
                         "Data Dir.\r\n"));
}

// A second run over a complete folder overwrites nothing, even files whose contents differ from
// the defaults, and leaves stock files in place.
TEST(CreateDataFolder, KeepsEverythingACompleteDataFolderHolds) {
    TempHome home;
    const QString folder = home.path(QStringLiteral("Data/"));
    ASSERT_TRUE(createDataFolder(home.path()).ok());
    writeBytes(folder + QStringLiteral("eod"), "Addition To Stock\r\n");
    writeBytes(folder + QStringLiteral("WARNING.TXT"), "site notice\r\n");
    writeBytes(folder + QStringLiteral("ABC123"), "ABC123 line\r\n");
    writeBytes(folder + QStringLiteral("Backup/Backup.txt"), "backup of today\r\n");

    ASSERT_TRUE(createDataFolder(home.path()).ok());
    EXPECT_EQ(fileBytes(folder + QStringLiteral("eod")), QByteArray("Addition To Stock\r\n"));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("WARNING.TXT")), QByteArray("site notice\r\n"));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("ABC123")), QByteArray("ABC123 line\r\n"));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Backup/Backup.txt")),
              QByteArray("backup of today\r\n"));
    EXPECT_EQ(folderEntries(folder),
              (QStringList{QStringLiteral("ABC123"), QStringLiteral("Backup"),
                           QStringLiteral("WARNING.TXT"), QStringLiteral("eod")}));
}

// madeBefore is the folder made beforehand, withLog whether an eod is placed in Data, and failsOn
// the folder the error message must name.
struct ForeignFolder {
    const char* madeBefore;
    bool withLog;
    const char* failsOn;
};

class CreateDataFolderInto : public ::testing::TestWithParam<ForeignFolder> {};

// A "Data" without its log, or a "Backup" without its note, belongs to something else.
TEST_P(CreateDataFolderInto, AFolderOfOtherUseFailsNamingIt) {
    TempHome home;
    // The assertion expects makeFolderPath to return no error when it succeeds.
    ASSERT_FALSE(filesystem::makeFolderPath(home.path(QString::fromLatin1(GetParam().madeBefore))));
    if (GetParam().withLog)
        writeBytes(home.path(QStringLiteral("Data/eod")), "");
    const FileResult<QString> data = createDataFolder(home.path());
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error().message(), QStringLiteral("Cannot create the folder \"%1\": File exists")
                                          .arg(home.path(QString::fromLatin1(GetParam().failsOn))));
}

// A bare Data fails on Data/; a Data with its eod but a Backup lacking Backup.txt fails on
// Data/Backup/.
INSTANTIATE_TEST_SUITE_P(Cases, CreateDataFolderInto,
                         ::testing::Values(ForeignFolder{"Data", false, "Data/"},
                                           ForeignFolder{"Data/Backup", true, "Data/Backup/"}));

}  // namespace
