/*
 * Tests the small settings files in the user's configuration folder and the workstation name. The
 * path file gives the data folder path. The site file holds groups of three values, a reserved
 * line, an access code and a lock password; a read hashes any plain secret and rewrites the file.
 * The mode file marks view-only while it exists. site-defaults in the install folder can replace
 * the shipped site values and name how many backup generations to keep. The tests also check file
 * permissions and the workstation name's fallback to the host's.
 */
#include "core/settings/modefile.h"
#include "core/settings/pathfile.h"
#include "core/settings/secrethash.h"
#include "core/settings/sitefile.h"
#include "core/settings/workstationname.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"
#include "support/tempinstall.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(filesystem::makeFolderPath(install.path())); }

    // Decodes the file's bytes to text and splits it into lines, giving the lines as stored,
    // quotes included.
    QStringList siteLines() const {
        return splitLines(decodeFileText(fileBytes(install.siteFile())));
    }

    TempHome home;
    InstallFolder install = home.install();
};

TEST_F(Settings, LiveInTheUsersConfigurationFolder) {
    EXPECT_EQ(install.pathFile(), home.path(QStringLiteral("config/radu2/orbpath")));
    EXPECT_EQ(install.siteFile(), home.path(QStringLiteral("config/radu2/data1")));
    EXPECT_EQ(install.modeFile(), home.path(QStringLiteral("config/radu2/data2")));
}

TEST_F(Settings, PathFileGivesItsLastField) {
    // Of two lines, the last one wins.
    writeBytes(install.pathFile(), "/first/Data/\r\n/second/Data/\r\n");
    EXPECT_EQ(readDataFolderPath(install).value(), QStringLiteral("/second/Data/"));
}

TEST_F(Settings, PathFileIsWrittenAsOneLine) {
    ASSERT_FALSE(writeDataFolderPath(install, QStringLiteral("/srv/orb/Data/")));
    EXPECT_EQ(fileBytes(install.pathFile()), QByteArray("/srv/orb/Data/\r\n"));
    // The path file alone makes the workstation set up, and removing it undoes that.
    EXPECT_TRUE(isSetUp(install));
    ASSERT_FALSE(removePathFile(install));
    EXPECT_FALSE(isSetUp(install));
}

TEST_F(Settings, EmptyPathFileIsAFailureNamingTheFile) {
    writeBytes(install.pathFile(), "");
    const FileResult<QString> read = readDataFolderPath(install);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(
        read.error().message(),
        QStringLiteral("Cannot read \"%1\": it holds no data folder path").arg(install.pathFile()));
}

TEST_F(Settings, SiteFileGivesItsLastGroupAndHashesPlainSecretsOnFirstRead) {
    // Two groups of three: the last group is used and its blanks trimmed, so " SITE " reads as
    // SITE.
    writeBytes(install.siteFile(), "OLD\r\n111\r\nold\r\n SITE \r\n 814 \r\n kvtq \r\n");
    const FileResult<SiteSettings> read = readSiteSettings(install);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().reserved, QStringLiteral("SITE"));
    EXPECT_TRUE(secretMatches(read.value().accessCode, QStringLiteral("814")));
    EXPECT_TRUE(secretMatches(read.value().lockPassword, QStringLiteral("kvtq")));
    // Matching is case-sensitive and against the last group only.
    EXPECT_FALSE(secretMatches(read.value().lockPassword, QStringLiteral("KVTQ")));
    EXPECT_FALSE(secretMatches(read.value().lockPassword, QStringLiteral("old")));

    // The file now keeps three lines and no secret in the clear, and reads back the same.
    const QStringList lines = siteLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("SITE"));
    for (const QString& secret : {lines[1], lines[2]}) {
        EXPECT_TRUE(isHashedSecret(secret));
        // A hash holds no comma or blank, so it stays one unquoted field on rewrite.
        EXPECT_FALSE(secret.contains(u',') || secret.contains(u' '));
    }
    EXPECT_FALSE(fileBytes(install.siteFile()).contains("kvtq"));
    // Parsing the rewritten file as fields gives the same lines as splitting it, so no field
    // needed quoting.
    EXPECT_EQ(readFields(decodeFileText(fileBytes(install.siteFile()))), lines);
    const QByteArray hashedFile = fileBytes(install.siteFile());
    EXPECT_TRUE(readSiteSettings(install).ok());
    // A second read leaves the bytes unchanged: secrets already hashed are not hashed again.
    EXPECT_EQ(fileBytes(install.siteFile()), hashedFile);
}

// A reserved line written by hand in double quotes keeps its comma and its blanks through the
// rewrite that hashes the secrets, so the workstation still starts on the rewritten file.
TEST_F(Settings, SiteFileRewriteKeepsAQuotedReservedLine) {
    writeBytes(install.siteFile(), "\" ORB SITE, NORTH \"\r\n814\r\nkvtq\r\n");
    const FileResult<SiteSettings> first = readSiteSettings(install);
    ASSERT_TRUE(first.ok()) << first.error().message().toStdString();
    EXPECT_EQ(first.value().reserved, QStringLiteral(" ORB SITE, NORTH "));
    // The rewrite keeps the quotes, so the comma and the edge blanks survive the next parse.
    EXPECT_EQ(siteLines().value(0), QStringLiteral("\" ORB SITE, NORTH \""));

    const FileResult<SiteSettings> next = readSiteSettings(install);
    ASSERT_TRUE(next.ok()) << next.error().message().toStdString();
    EXPECT_EQ(next.value().reserved, QStringLiteral(" ORB SITE, NORTH "));
    EXPECT_TRUE(secretMatches(next.value().lockPassword, QStringLiteral("kvtq")));
}

TEST_F(Settings, SiteFileThatIsNotGroupsOfThreeIsAFailureNamingTheFile) {
    writeBytes(install.siteFile(), "SITE\r\n814\r\n");
    const FileResult<SiteSettings> read = readSiteSettings(install);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(),
              QStringLiteral("Cannot read \"%1\": it holds 2 values instead of groups of three "
                             "(reserved line, access code, password)")
                  .arg(install.siteFile()));
    // A refused file is left as it was, with no hashing rewrite.
    EXPECT_EQ(fileBytes(install.siteFile()), QByteArray("SITE\r\n814\r\n"));
}

TEST_F(Settings, DefaultSiteSettingsComeFromTheShippedDefaults) {
    writeBytes(install.siteFile(), "X\r\n1\r\n2\r\n");
    // The existing site file is replaced by the shipped defaults.
    ASSERT_FALSE(writeDefaultSiteSettings(install));
    const QStringList lines = siteLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("ORB SITE SETTINGS"));
    // The default secrets are stored as hashes, not as the plain code and password.
    EXPECT_TRUE(secretMatches(lines[1], QStringLiteral("814")));
    EXPECT_TRUE(secretMatches(lines[2], QStringLiteral("kvtq")));
}

TEST_F(Settings, DefaultsPlacedInTheInstallFolderWin) {
    // A site-defaults file in the install folder is used instead of the shipped defaults.
    writeBytes(install.path() + QStringLiteral("site-defaults"), "OURS\r\n2468\r\nsecret\r\n");
    ASSERT_FALSE(writeDefaultSiteSettings(install));
    const QStringList lines = siteLines();
    EXPECT_EQ(lines[0], QStringLiteral("OURS"));
    EXPECT_TRUE(secretMatches(lines[1], QStringLiteral("2468")));
    EXPECT_TRUE(secretMatches(lines[2], QStringLiteral("secret")));
}

TEST_F(Settings, TheSiteDefaultsMayNameHowManyBackupGenerationsAreKept) {
    // The second argument is the count used when the defaults name none.
    EXPECT_EQ(backupGenerationsKept(install, 10).value(), 10);  // the shipped defaults name none
    const QString defaults = install.path() + QStringLiteral("site-defaults");
    writeBytes(defaults, "OURS\r\n2468\r\nsecret\r\nBackupGenerations=30\r\n");
    EXPECT_EQ(backupGenerationsKept(install, 10).value(), 30);
    ASSERT_FALSE(writeDefaultSiteSettings(install));
    // The fourth line of site-defaults is read for the count but not copied into the site file.
    EXPECT_EQ(siteLines().size(), 3) << "the setting is no part of the site file";
    EXPECT_EQ(siteLines()[0], QStringLiteral("OURS"));
    // The limits, 1 and 1000, are accepted.
    for (const char* value : {"1", "1000"}) {
        writeBytes(defaults,
                   "OURS\r\n2468\r\nsecret\r\nBackupGenerations=" + QByteArray(value) + "\r\n");
        EXPECT_EQ(backupGenerationsKept(install, 10).value(), QByteArray(value).toInt());
    }
}

// A count that is no count never quietly becomes the default or some other number.
TEST_F(Settings, ABackupGenerationsValueThatIsNoWholeNumberFromOneToAThousandIsRefused) {
    // Zero, negatives, values above 1000, words, a plus sign, an empty value, trailing letters and
    // a number too big for an int are all refused.
    for (const char* value : {"0", "-1", "1001", "ten", "+5", "", "5x", "99999999999"}) {
        writeBytes(install.path() + QStringLiteral("site-defaults"),
                   "OURS\r\n2468\r\nsecret\r\nBackupGenerations=" + QByteArray(value) + "\r\n");
        const FileResult<int> kept = backupGenerationsKept(install, 10);
        ASSERT_FALSE(kept.ok()) << value;
        EXPECT_EQ(
            kept.error().message(),
            QStringLiteral("Cannot use \"%1site-defaults\": line 4, \"BackupGenerations=%2\", does "
                           "not give a whole number from 1 to 1000")
                .arg(install.path(), QString::fromLatin1(value)));
    }
}

TEST_F(Settings, NewPasswordKeepsTheOtherLinesAndLosesItsBlanks) {
    writeBytes(install.siteFile(), "SITE\r\n814\r\nkvtq\r\n");
    const SiteSettings asRead = readSiteSettings(install).value();
    // Leading and trailing blanks are dropped but the inner blank is kept. The reserved line and
    // the access code hash pass through unchanged.
    ASSERT_FALSE(changeLockPassword(install, asRead, QStringLiteral("  new pass  ")));
    const SiteSettings now = readSiteSettings(install).value();
    EXPECT_EQ(now.reserved, QStringLiteral("SITE"));
    EXPECT_EQ(now.accessCode, asRead.accessCode);
    EXPECT_TRUE(secretMatches(now.lockPassword, QStringLiteral("new pass")));
    EXPECT_FALSE(secretMatches(now.lockPassword, QStringLiteral("  new pass  ")));
}

TEST_F(Settings, ModeFileMarksViewOnlyWhileItExists) {
    EXPECT_FALSE(isViewOnly(install));
    ASSERT_FALSE(markViewOnly(install));
    EXPECT_EQ(fileBytes(install.modeFile()), QByteArray("ORB DATA FILE DO NOT MODIFY\r\n"));
    EXPECT_TRUE(isViewOnly(install));
    // markFullMode removes the file, and calling it again with the file gone still succeeds.
    ASSERT_FALSE(markFullMode(install));
    EXPECT_FALSE(isViewOnly(install));
    EXPECT_FALSE(markFullMode(install));
}

// The site file holds the hash of a 3-digit code: readable by others, it falls to a search.
TEST_F(Settings, AreReadableByTheirUserAlone) {
    // The EXPECT inside the lambda reports a failed stat while still returning the masked mode.
    const auto mode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 07777;
    };
    // A folder and site file an earlier version left open to all.
    ASSERT_EQ(::chmod(QFile::encodeName(install.path()).constData(), 0755), 0);
    writeBytes(install.siteFile(),
               crlfLines({QStringLiteral("R"), QStringLiteral("814"), QStringLiteral("kvtq")}));
    ASSERT_EQ(::chmod(QFile::encodeName(install.siteFile()).constData(), 0644), 0);
    ASSERT_FALSE(install.makePrivate());
    EXPECT_EQ(mode(install.path()), 0700u);
    EXPECT_EQ(mode(install.siteFile()), 0600u);

    // Files rewritten or newly created after that must each come out as 0600.
    ASSERT_TRUE(readSiteSettings(install).ok());  // rewrites it with hashes
    ASSERT_FALSE(writeDataFolderPath(install, QStringLiteral("/data/Data/")));
    ASSERT_FALSE(markViewOnly(install));
    for (const QString& file : {install.siteFile(), install.pathFile(), install.modeFile()})
        EXPECT_EQ(mode(file), 0600u) << file.toStdString();

    // A fresh home checks that makePrivate also creates the folder as 0700.
    TempHome fresh;
    ASSERT_FALSE(fresh.install().makePrivate());
    EXPECT_EQ(mode(fresh.install().path()), 0700u);
}

}  // namespace

namespace {

// The name a workstation's records carry: the site's where it set one, else the host's; a name
// that breaks a stock code's rules is refused naming the file, and the host's is used.
TEST(WorkstationName, IsTheSitesOrTheHostsAndFollowsAStockCodesRules) {
    TempHome home;
    const InstallFolder install = home.install();
    ASSERT_FALSE(install.makePrivate());
    // With no workstation file, the host's name is used, and that name must itself pass the rules.
    EXPECT_EQ(workstationname::read(install).value(), workstationname::ofHost());
    EXPECT_EQ(workstationname::refusalOf(workstationname::ofHost()), std::nullopt);
    writeBytes(install.workstationFile(), "GOODS-IN\r\n");
    EXPECT_EQ(workstationname::current(install), QStringLiteral("GOODS-IN"));
    // Each name is refused: empty, the 16-character name, a comma, a leading blank, a slash, a
    // leading dot, CON, a tab, and names holding the multi-byte characters written as UTF-8
    // escapes.
    for (const char* bad :
         {"", "SIXTEEN-LETTERS!", "PACK,1", " PACK", "PACK/1", ".PACK", "CON", "PACK\t1",
          "PACK\xe2\x80\x83"
          "1",
          "PACK\xc2\xa0"
          "1",
          "X\xc2\xad"
          "Y",
          "\xc2\x81"
          "PACK"}) {
        writeBytes(install.workstationFile(), QByteArray(bad) + "\r\n");
        const FileResult<QString> read = workstationname::read(install);
        ASSERT_FALSE(read.ok()) << bad;
        // Only the start of the message is compared; the reason that follows is not checked.
        EXPECT_TRUE(read.error().message().startsWith(
            QStringLiteral("Cannot read \"%1\": it does not hold a workstation name")
                .arg(install.workstationFile())))
            << read.error().message().toStdString();
        // After each refusal, current falls back to the host's name instead of failing.
        EXPECT_EQ(workstationname::current(install), workstationname::ofHost()) << bad;
    }
}

}  // namespace
