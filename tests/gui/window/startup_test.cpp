/*
 * Runs startUp from a fresh temporary home through the data path set-up, the full-access question
 * and the password prompt. Each test checks the window returned, the exit code, and the exact
 * files written into the install and data folders. Before starting, a test scripts the dialogs it
 * expects, in order, on ScriptedDialogs, and start() asserts that every scripted dialog was
 * played, so a missing prompt fails. The modal set-up dialog is instead handled by whenModalShows,
 * which acts on it once it opens. The failure cases check the shown message word for word and that
 * nothing was written.
 */
#include "gui/window/startup.h"
#include "core/settings/secrethash.h"
#include "core/settings/workstationname.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"
#include "gui/setup/datapathsetupdialog.h"
#include "gui/window/mainwindow.h"
#include "support/fixedclock.h"
#include "support/recordingdesktop.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"
#include "support/widgets.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/pgstore/postgresrecord.h"
#include "core/record/stockrecord.h"
#include "core/settings/databasesettings.h"
#include "core/settings/sitefile.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace {

// These dialog texts must match what startUp shows exactly; kSecurity is the title of every
// password prompt.
const QString kFullAccess = QStringLiteral("Allow This Workstation Full Access ?");
const QString kFullOrView = QStringLiteral("Full or View Mode");
const QString kSecurity = QStringLiteral("ORB V2.0 Security Message");

// Builds the prompt for the n-th of three password attempts; for example, attempt(2) gives "Enter
// Password Attempt 2 of 3".
QString attempt(int n) {
    return QStringLiteral("Enter Password Attempt %1 of 3").arg(n);
}

class Startup : public ::testing::Test {
protected:
    // startUp moves the process's current folder into the data folder, as the first test checks.
    // Resetting it after each test keeps the next test from starting inside this test's folders.
    void TearDown() override { QDir::setCurrent(QDir::tempPath()); }

    StartupResult start() {
        // Every test starts against its own temporary install folder. Checking allPlayed here
        // fails any test that leaves a scripted dialog unshown.
        StartupResult result =
            startUp(Services{dialogs, printer, clock, desktop, home.install()}, {0});
        EXPECT_TRUE(dialogs.allPlayed());
        return result;
    }

    // Picks `folder` in the set-up dialog and presses the given button.
    static void setUpInto(const QString& folder, const char* button = "saveButton") {
        // The handler is registered before start() opens the modal dialog, and it drives that
        // dialog while its own event loop runs.
        whenModalShows<DataPathSetupDialog>([folder, button](DataPathSetupDialog& setup) {
            setup.openFolder(folder);
            QTest::mouseClick(&child<QPushButton>(setup, button), Qt::LeftButton);
        });
    }

    QString modeDisplay(const StartupResult& started) {
        // Dereferences the returned window, so callers must first check that it is non-null.
        return child<QLineEdit>(*started.window, "modeDisplay").text();
    }

    // The install folder's entries are compared against exact lists, so any extra file that gets
    // written fails the test.
    QStringList installFiles() const { return folderEntries(home.install().path()); }

    // home gives each test its own install folder and paths; the other members are handed to
    // startUp through Services in start().
    TempHome home;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FixedClock clock;
    RecordingDesktop desktop;
};

TEST_F(Startup, FirstRunWritesExactlyTheSettingsAndTheDataFolder) {
    const QString site = home.path(QStringLiteral("site"));
    // The filesystem helpers return a false value on success, which every ASSERT_FALSE on them in
    // this file relies on.
    ASSERT_FALSE(filesystem::makeFolderPath(site));
    setUpInto(site);
    // On a first run with no install files, the set-up dialog comes first, then the full-access
    // question, then the first password attempt.
    dialogs.expectQuestion(kFullAccess, kFullOrView, Dialogs::Answer::Yes)
        .expectInput(attempt(1), kSecurity, QStringLiteral("kvtq"));

    const StartupResult started = start();
    ASSERT_TRUE(started.window);
    EXPECT_TRUE(started.window->isVisible());
    EXPECT_EQ(started.window->windowTitle(), QStringLiteral("RADU2.0.170704"));
    EXPECT_EQ(modeDisplay(started), QStringLiteral("    Full Mode"));

    const InstallFolder install = home.install();
    EXPECT_EQ(installFiles(), (QStringList{QStringLiteral("data1"), QStringLiteral("orbpath")}));
    // The path file holds the data folder path with a trailing slash and a CRLF ending, as Latin-1
    // bytes, for example "<home>/site/Data/\r\n".
    EXPECT_EQ(fileBytes(install.pathFile()), (site + QStringLiteral("/Data/\r\n")).toLatin1());
    // The site file has three lines: a fixed header, then the access code and the lock password,
    // both stored as hashes. secretMatches checks "814" and "kvtq" against them, and the last
    // check confirms the password never appears as plain text.
    const QStringList siteLines = splitLines(decodeFileText(fileBytes(install.siteFile())));
    ASSERT_EQ(siteLines.size(), 3);
    EXPECT_EQ(siteLines[0], QStringLiteral("ORB SITE SETTINGS"));
    EXPECT_TRUE(secretMatches(siteLines[1], QStringLiteral("814")));
    EXPECT_TRUE(secretMatches(siteLines[2], QStringLiteral("kvtq")));
    EXPECT_FALSE(fileBytes(install.siteFile()).contains("kvtq"));

    const QString data = site + QStringLiteral("/Data/");
    EXPECT_EQ(started.window->state().dataFolderPath(), data);
    // currentPath() has no trailing slash, so one is appended before comparing it with the data
    // folder path.
    EXPECT_EQ(QDir::currentPath() + u'/', data);
    EXPECT_EQ(folderEntries(site), QStringList{QStringLiteral("Data")});
    // A new data folder gets exactly a Backup folder, WARNING.TXT and an empty eod file, all
    // written with CRLF line endings.
    EXPECT_EQ(folderEntries(data),
              (QStringList{QStringLiteral("Backup"), QStringLiteral("WARNING.TXT"),
                           QStringLiteral("eod")}));
    EXPECT_EQ(fileBytes(data + QStringLiteral("eod")), QByteArray());
    EXPECT_EQ(fileBytes(data + QStringLiteral("WARNING.TXT")),
              QByteArray("DO NOT MODIFY FILES IN THIS FOLDER\r\n"));
    EXPECT_EQ(fileBytes(data + QStringLiteral("Backup/Backup.txt")),
              QByteArray("In the event of a corrupt data file,\r\nCopy the file from here to the "
                         "Data Dir.\r\n"));
}

struct ModeCase {
    bool modeFileBefore;
    Dialogs::Answer fullAccess;
    const char* display;
};

class FirstRunMode : public Startup, public ::testing::WithParamInterface<ModeCase> {};

// The mode is read after the set-up, so its answer shows at once; a mode file left from an
// earlier set-up keeps the workstation view-only whatever the answer.
TEST_P(FirstRunMode, FollowsTheFullAccessAnswerAndAnyModeFileLeft) {
    const InstallFolder install = home.install();
    if (GetParam().modeFileBefore) {
        // The install folder must exist before the mode file can be written into it; with that
        // file present, a Yes answer still ends in view-only mode.
        ASSERT_FALSE(filesystem::makeFolderPath(install.path()));
        writeBytes(install.modeFile(), "ORB DATA FILE DO NOT MODIFY\r\n");
    }
    setUpInto(home.path());
    dialogs.expectQuestion(kFullAccess, kFullOrView, GetParam().fullAccess)
        .expectInput(attempt(1), kSecurity, QStringLiteral("kvtq"));
    const StartupResult started = start();
    ASSERT_TRUE(started.window);
    EXPECT_EQ(modeDisplay(started), QString::fromLatin1(GetParam().display));
    // The expected mode is derived from the display text, since "View" appears only in "    View
    // Only".
    const bool viewOnly = QString::fromLatin1(GetParam().display).contains(QStringLiteral("View"));
    EXPECT_EQ(started.window->state().mode(),
              viewOnly ? WorkstationState::Mode::ViewOnly : WorkstationState::Mode::Full);
    EXPECT_EQ(started.window->state().record().viewOnly(), viewOnly)
        << "the record refuses changes itself";
    // In view-only mode the mode file keeps its fixed content; in full mode no mode file may exist
    // at all.
    if (viewOnly) {
        EXPECT_EQ(fileBytes(install.modeFile()), QByteArray("ORB DATA FILE DO NOT MODIFY\r\n"));
    } else {
        EXPECT_FALSE(filesystem::exists(install.modeFile()));
    }
}

// Three rows: no file and Yes gives full mode, no file and No gives view-only, and a leftover file
// with Yes still gives view-only.
INSTANTIATE_TEST_SUITE_P(Cases, FirstRunMode,
                         ::testing::Values(ModeCase{false, Dialogs::Answer::Yes, "    Full Mode"},
                                           ModeCase{false, Dialogs::Answer::No, "    View Only"},
                                           ModeCase{true, Dialogs::Answer::Yes, "    View Only"}));

TEST_F(Startup, ExitWithoutSavingPathLeavesNoSettingsFile) {
    // Exiting the set-up dialog returns no window and exit code 0, and it writes neither install
    // files nor a Data folder in the chosen folder.
    setUpInto(home.path(), "exitButton");
    const StartupResult started = start();
    EXPECT_FALSE(started.window);
    EXPECT_EQ(started.exitCode, 0);
    EXPECT_TRUE(installFiles().isEmpty());
    EXPECT_FALSE(filesystem::exists(home.path(QStringLiteral("Data"))));
}

TEST_F(Startup, SetUpIntoACompleteDataFolderKeepsEverythingInIt) {
    TempHome other;  // another workstation set the folder up and has worked in it
    const QString shared = home.path(QStringLiteral("shared"));
    // other.setUp builds a complete data folder in the way another workstation would; the files
    // written below are work already done there.
    other.setUp(shared);
    const QString data = shared + QStringLiteral("/Data/");
    writeBytes(data + QStringLiteral("eod"), "Addition To Stock\r\n");
    writeBytes(data + QStringLiteral("ABC123"), "ABC123 line\r\n");
    writeBytes(data + QStringLiteral("Backup/ABC123"), "ABC123 old\r\n");
    const QStringList before = folderEntries(data);

    // qputenv changes the process environment, and TearDown does not undo it, so later tests in
    // the same process see this value.
    qputenv("XDG_CONFIG_HOME", home.path(QStringLiteral("config")).toLocal8Bit());
    setUpInto(shared);
    dialogs.expectQuestion(kFullAccess, kFullOrView, Dialogs::Answer::Yes)
        .expectInput(attempt(1), kSecurity, QStringLiteral("kvtq"));
    ASSERT_TRUE(start().window);
    // Setting up into an existing data folder leaves its listing and every file's bytes unchanged.
    // Only this workstation's path file is written, holding data plus CRLF, because data already
    // ends in a slash.
    EXPECT_EQ(folderEntries(data), before);
    EXPECT_EQ(fileBytes(data + QStringLiteral("eod")), QByteArray("Addition To Stock\r\n"));
    EXPECT_EQ(fileBytes(data + QStringLiteral("ABC123")), QByteArray("ABC123 line\r\n"));
    EXPECT_EQ(fileBytes(data + QStringLiteral("Backup/ABC123")), QByteArray("ABC123 old\r\n"));
    EXPECT_EQ(fileBytes(home.install().pathFile()), (data + QStringLiteral("\r\n")).toLatin1());
}

TEST_F(Startup, SetUpFailureRemovesThePathAndEnds) {
    // The Data folder already exists but is empty, and the set-up reports that it cannot create it
    // ("File exists"). startUp then removes the path file, shows a second message and opens no
    // window.
    ASSERT_FALSE(filesystem::makeFolder(home.path(QStringLiteral("Data"))));  // no log in it
    setUpInto(home.path());
    dialogs
        .expectMessage(QStringLiteral("Cannot create the folder \"%1\": File exists")
                           .arg(home.path(QStringLiteral("Data/"))),
                       QStringLiteral("ORB Error"))
        .expectMessage(QStringLiteral("Path Removed Due To Error"), QStringLiteral("RADU2"));
    const StartupResult started = start();
    EXPECT_FALSE(started.window);
    EXPECT_FALSE(filesystem::exists(home.install().pathFile()));
    EXPECT_TRUE(installFiles().isEmpty());
}

TEST_F(Startup, PathWithACommaIsRefusedInTheDialog) {
    const QString folder = home.path(QStringLiteral("a,b"));
    ASSERT_FALSE(filesystem::makeFolderPath(folder));
    // Saving a path that contains a comma shows an Info message and keeps the set-up dialog open.
    // The handler checks it is still visible, then exits, so nothing is written and the chosen
    // folder stays empty.
    whenModalShows<DataPathSetupDialog>([folder](DataPathSetupDialog& setup) {
        setup.openFolder(folder);
        QTest::mouseClick(&child<QPushButton>(setup, "saveButton"), Qt::LeftButton);
        EXPECT_TRUE(setup.isVisible());
        QTest::mouseClick(&child<QPushButton>(setup, "exitButton"), Qt::LeftButton);
    });
    dialogs.expectMessage(
        QStringLiteral(
            "The Destination Path May Not Contain A Comma, Please Choose Another Folder"),
        QStringLiteral("Info"));
    EXPECT_FALSE(start().window);
    EXPECT_TRUE(installFiles().isEmpty());
    EXPECT_TRUE(folderEntries(folder).isEmpty());
}

// A workstation set up on a database server keeps its record there: no data folder, no path file.
TEST_F(Startup, AWorkstationSetUpOnADatabaseWorksOnItsRecordThere) {
    TestDatabase database;
    // An empty failure() means the test database is reachable; otherwise the test stops here.
    ASSERT_EQ(database.failure(), QString());
    const InstallFolder install = home.install();
    // The install is prepared by hand with a private folder, default site settings and database
    // settings. Only the password prompt is scripted, so any set-up dialog or full-access question
    // would fail the test.
    ASSERT_FALSE(install.makePrivate());
    ASSERT_FALSE(writeDefaultSiteSettings(install));
    ASSERT_FALSE(databasesettings::write(install, database.settings()));
    dialogs.expectInput(attempt(1), kSecurity, QStringLiteral("kvtq"));

    const StartupResult started = start();
    ASSERT_TRUE(started.window);
    WorkstationState& state = started.window->state();
    EXPECT_EQ(state.record().where(), database.where());
    // With the record on the database there is no data folder object, and the data folder path is
    // empty.
    EXPECT_EQ(state.dataFolder(), nullptr);
    EXPECT_EQ(state.dataFolderPath(), QString());
    const QString line = QStringLiteral(
        "AB100       B4711       BLUE WIDGETS                              4       A07");
    ASSERT_EQ(
        state.record()
            .commitStockChange(
                QStringLiteral("AB100"),
                [&](const QByteArray&) {
                    // The callback ignores the current bytes and returns one CRLF-ended line as
                    // the new content for AB100.
                    return std::optional(StockRecord::StockChange{line.toLatin1() + "\r\n", {}});
                })
            .value(),
        StockRecord::Outcome::Committed);
    // Another workstation on the same database sees it.
    const FileResult<std::unique_ptr<PostgresRecord>> other =
        PostgresRecord::open(database.connection());
    ASSERT_TRUE(other.ok());
    // A separately opened record reads the same line back, without its CRLF ending.
    EXPECT_EQ(other.value()->readStockLines(QStringLiteral("AB100")).value(), QStringList{line});
    // The install folder holds data1 and database but no path file.
    EXPECT_EQ(installFiles(), (QStringList{QStringLiteral("data1"), QStringLiteral("database")}));
}

TEST_F(Startup, ADatabaseServerThatDoesNotAnswerIsSaidAndNothingStarts) {
    const InstallFolder install = home.install();
    ASSERT_FALSE(install.makePrivate());
    ASSERT_FALSE(writeDefaultSiteSettings(install));
    DatabaseSettings settings;
    // The host is a folder path, so the client library tries a local socket inside it. The
    // expected message quotes that library's error, with the socket name made from that folder and
    // the port 5432.
    settings.host = home.path(QStringLiteral("no-server"));
    settings.dbname = QStringLiteral("stock");
    settings.user = QStringLiteral("orb");
    ASSERT_FALSE(databasesettings::write(install, settings));
    dialogs.expectMessage(
        QStringLiteral(
            "RADU2 Cannot Start\r\n\r\nCannot connect to \"database stock on %1\": connection to "
            "server on socket \"%1/.s.PGSQL.5432\" failed: No such file or directory")
            .arg(settings.host),
        QStringLiteral("RADU2"));
    const StartupResult started = start();
    EXPECT_FALSE(started.window);
    // Unlike a cancelled set-up or a cancelled password, a start that cannot go on returns exit
    // code 1.
    EXPECT_EQ(started.exitCode, 1);
}

struct PasswordCase {
    // answers are typed at successive attempts, where QString() is a cancel; opens says whether a
    // window should result.
    QStringList answers;
    bool opens;
};

// A name the site set that breaks the rules is said once, before the password; the workstation
// still starts, its records named by its host.
TEST_F(Startup, AWorkstationNameThatBreaksTheRulesIsSaidAndTheHostsIsUsed) {
    home.setUp(home.path(QStringLiteral("site")));
    // The name written here is 18 characters long, more than the 15 allowed. The message names the
    // file, the reason and the name taken from workstationname::ofHost(), and the password prompt
    // follows it.
    writeBytes(home.install().workstationFile(), "PACKING-STATION-12\r\n");
    dialogs
        .expectMessage(
            QStringLiteral("Cannot read \"%1\": it does not hold a workstation name: it is longer "
                           "than 15 characters\r\nRecords Name This Workstation %2")
                .arg(home.install().workstationFile(), workstationname::ofHost()),
            QStringLiteral("ORB Info"))
        .expectInput(attempt(1), kSecurity, QStringLiteral("kvtq"));
    EXPECT_TRUE(start().window);
}

class PasswordPrompt : public Startup, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordPrompt, CountsAttemptsAndEndsOnTheThirdWrongAnswerOrACancel) {
    home.setUp(home.path(QStringLiteral("site")));
    // Only as many prompts as answers are scripted, so a prompt shown after the last answer fails
    // allPlayed.
    for (int i = 0; i < GetParam().answers.size(); ++i)
        dialogs.expectInput(attempt(i + 1), kSecurity, GetParam().answers[i]);
    const StartupResult started = start();
    EXPECT_EQ(bool(started.window), GetParam().opens);
    // The exit code is 0 whether or not the window opens.
    EXPECT_EQ(started.exitCode, 0);
}

// Rows: right first time; a cancel at once; wrong then right; wrong then cancel; three wrong
// answers that differ from "kvtq" only in case or a leading or trailing blank, which shows answers
// are neither case-folded nor trimmed; and two wrong answers then the right one on the last
// attempt.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordPrompt,
    ::testing::Values(
        PasswordCase{{QStringLiteral("kvtq")}, true}, PasswordCase{{QString()}, false},
        PasswordCase{{QStringLiteral("x"), QStringLiteral("kvtq")}, true},
        PasswordCase{{QStringLiteral("x"), QString()}, false},
        PasswordCase{{QStringLiteral("KVTQ"), QStringLiteral(" kvtq"), QStringLiteral("kvtq ")},
                     false},
        PasswordCase{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("kvtq")}, true}));

TEST_F(Startup, TheLastPathLineAndTheLastSiteGroupWin) {
    const QString site = home.path(QStringLiteral("site"));
    // The site file gets two groups of three values, and the path file gets two lines, the first
    // pointing to a folder that does not exist. The first group's password "first" is refused and
    // the last group's "second" opens the window on the last path.
    home.setUp(site, {QStringLiteral("OLD"), QStringLiteral("111"), QStringLiteral("first"),
                      QStringLiteral("NEW"), QStringLiteral("222"), QStringLiteral("second")});
    writeBytes(
        home.install().pathFile(),
        (QStringLiteral("/no/such/Data/\r\n") + site + QStringLiteral("/Data/\r\n")).toLatin1());
    dialogs.expectInput(attempt(1), kSecurity, QStringLiteral("first"))
        .expectInput(attempt(2), kSecurity, QStringLiteral("second"));
    const StartupResult started = start();
    ASSERT_TRUE(started.window);
    EXPECT_EQ(started.window->state().dataFolderPath(), site + QStringLiteral("/Data/"));
}

struct BrokenStart {
    const char* name;
    std::function<QString(TempHome&)> breakIt;  // breaks the set-up, returns the expected message
};

class StartupCannotGoOn : public Startup, public ::testing::WithParamInterface<BrokenStart> {};

TEST_P(StartupCannotGoOn, SaysWhichFileAndWhyAndWritesNothing) {
    home.setUp(home.path(QStringLiteral("site")));
    // The snapshots are taken after breakIt runs, so they record the broken install, which startUp
    // must then leave untouched.
    const QString expected = GetParam().breakIt(home);
    const QString settingsBefore = folderEntries(home.install().path()).join(u'|');
    const QByteArray siteBefore = filesystem::exists(home.install().siteFile())
                                      ? fileBytes(home.install().siteFile())
                                      : QByteArray();
    dialogs.expectMessage(QStringLiteral("RADU2 Cannot Start\r\n\r\n") + expected,
                          QStringLiteral("RADU2"));
    const StartupResult started = start();
    EXPECT_FALSE(started.window);
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_EQ(folderEntries(home.install().path()).join(u'|'), settingsBefore);
    // When the site file has been removed, siteBefore is empty and the byte comparison is skipped.
    if (!siteBefore.isEmpty()) {
        EXPECT_EQ(fileBytes(home.install().siteFile()), siteBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupCannotGoOn,
    ::testing::Values(
        BrokenStart{"SiteFileMissing",
                    [](TempHome& home) {
                        // This row's own EXPECT_FALSE checks that the removal succeeded before the
                        // message is built.
                        EXPECT_FALSE(filesystem::removeFile(home.install().siteFile()));
                        return QStringLiteral("Cannot read \"%1\": No such file or directory")
                            .arg(home.install().siteFile());
                    }},
        BrokenStart{"DataFolderGone",
                    [](TempHome& home) {
                        QDir(home.path(QStringLiteral("site/Data"))).removeRecursively();
                        return QStringLiteral(
                                   "Cannot open the data folder \"%1\": the folder does not exist "
                                   "or cannot be entered")
                            .arg(home.path(QStringLiteral("site/Data/")));
                    }},
        BrokenStart{"PictureUnreadable",
                    [](TempHome& home) {
                        const QString picture =
                            home.install().path() + QStringLiteral("product.bmp");
                        writeBytes(picture, "not a bitmap");
                        return QStringLiteral(
                                   "Cannot read \"%1\": it is not a picture this program can show")
                            .arg(picture);
                    }},
        BrokenStart{"PathFileEmpty",
                    [](TempHome& home) {
                        // An empty path file is treated as an error, not as a first run, so no
                        // set-up dialog appears.
                        writeBytes(home.install().pathFile(), "");
                        return QStringLiteral("Cannot read \"%1\": it holds no data folder path")
                            .arg(home.install().pathFile());
                    }}),
    [](const ::testing::TestParamInfo<BrokenStart>& info) { return std::string(info.param.name); });

TEST_F(Startup, InstallFolderThatCannotBeMadeStopsBeforeTheSetUp) {
    // A plain file named config takes the place where the install folder's parent should be.
    // Creating the install folder fails with "Not a directory", and startUp exits with 1 before
    // any set-up.
    writeBytes(home.path(QStringLiteral("config")), "a file where the folder should be");
    dialogs.expectMessage(
        QStringLiteral("RADU2 Cannot Start\r\n\r\nCannot create the folder \"%1\": Not a directory")
            .arg(home.path(QStringLiteral("config/radu2"))),
        QStringLiteral("RADU2"));
    const StartupResult started = start();
    EXPECT_FALSE(started.window);
    EXPECT_EQ(started.exitCode, 1);
}

}  // namespace
