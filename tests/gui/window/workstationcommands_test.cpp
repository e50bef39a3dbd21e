/*
 * Tests the mode switch and the lock command on a window that WindowFixture has already started,
 * pressing buttons and scripting every dialog in order. SwitchMode runs a table of access codes
 * and answers and checks that the mode file, the state, the display and the record's own view-only
 * flag all agree afterwards. The lock tests cover the unlock loop and how a new password is stored
 * in the site file.
 */
#include "core/settings/secrethash.h"
#include "core/settings/sitefile.h"
#include "core/sys/filesystem.h"
#include "support/widgets.h"
#include "support/windowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/record/stockrecord.h"

#include <gtest/gtest.h>

namespace {

const QString kFullAccess = QStringLiteral("Allow This Workstation Full Access ?");
const QString kFullOrView = QStringLiteral("Full or View Mode");
const QString kAccessCodePrompt = QStringLiteral("Enter The Site Access Code");
const QString kChangeMode = QStringLiteral("Change Mode");
const QString kLocked = QStringLiteral("ORB V2.0 is Locked");
const QString kSecurityMessage = QStringLiteral("Security Message");
const QString kNewPasswordPrompt =
    QStringLiteral("Enter New Password\r\nClick Ok To Keep Current Password");

class WorkstationCommandsTest : public WindowFixture {
protected:
    // These helpers read the mode display, the lock button's caption, whether the mode file
    // exists, and the stored lock password hash from the fixture's window and home.
    QString modeDisplay() { return box("modeDisplay").text(); }
    QString lockCaption() { return child<QPushButton>(window, "lockButton").text(); }
    bool modeFileExists() { return filesystem::exists(home.install().modeFile()); }
    QString storedPassword() { return readSiteSettings(home.install()).value().lockPassword; }
};

struct ModeCase {
    const char* name;
    bool viewOnlyBefore;
    const char* code;
    Dialogs::Answer fullAccess;  // Ok: the question is not reached
    const char* message;         // the message shown, or empty
    const char* messageTitle;
    bool viewOnlyAfter;
};

class SwitchMode : public WorkstationCommandsTest,
                   public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SwitchMode, FollowsTheAccessCodeAndTheAnswer) {
    const ModeCase& c = GetParam();
    // Puts the workstation into view-only mode both on disk and in the state, as a start with a
    // mode file would.
    if (c.viewOnlyBefore) {
        writeBytes(home.install().modeFile(), "ORB DATA FILE DO NOT MODIFY\r\n");
        window.state().setMode(WorkstationState::Mode::ViewOnly);
    }
    dialogs.expectInput(kAccessCodePrompt, kChangeMode, QString::fromLatin1(c.code));
    // Rows with Ok have a wrong or cancelled code, so the full-access question is never scripted;
    // an empty message means the switch shows nothing further.
    if (c.fullAccess != Dialogs::Answer::Ok)
        dialogs.expectQuestion(kFullAccess, kFullOrView, c.fullAccess);
    if (*c.message)
        dialogs.expectMessage(QString::fromLatin1(c.message), QString::fromLatin1(c.messageTitle));
    press("modeStatusButton");

    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(modeFileExists(), c.viewOnlyAfter);
    EXPECT_EQ(window.state().mode(),
              c.viewOnlyAfter ? WorkstationState::Mode::ViewOnly : WorkstationState::Mode::Full);
    EXPECT_EQ(modeDisplay(),
              c.viewOnlyAfter ? QStringLiteral("    View Only") : QStringLiteral("    Full Mode"));
    EXPECT_EQ(window.state().record().viewOnly(), c.viewOnlyAfter)
        << "the record refuses changes itself";
    if (c.viewOnlyAfter) {
        EXPECT_EQ(fileBytes(home.install().modeFile()),
                  QByteArray("ORB DATA FILE DO NOT MODIFY\r\n"));
    }
    // Focus moves back to the stock code box only in the rows where the mode actually changes.
    if (c.viewOnlyBefore != c.viewOnlyAfter) {
        EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
    }
}

// A cancelled or wrong code leaves the mode as it was and shows a failure message. The code "814"
// leads to the question, and an answer that matches the current mode only shows an Info message.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchMode,
    ::testing::Values(ModeCase{"CancelledCode", false, "", Dialogs::Answer::Ok,
                               "The Access Code Is Incorrect", "Change Mode Failed", false},
                      ModeCase{"WrongCode", true, "815", Dialogs::Answer::Ok,
                               "The Access Code Is Incorrect", "Change Mode Failed", true},
                      ModeCase{"AlreadyFull", false, "814", Dialogs::Answer::Yes,
                               "Already In Full Mode", "Info", false},
                      ModeCase{"FullToViewOnly", false, "814", Dialogs::Answer::No, "", "", true},
                      ModeCase{"ViewOnlyToFull", true, "814", Dialogs::Answer::Yes, "", "", false},
                      ModeCase{"AlreadyViewOnly", true, "814", Dialogs::Answer::No,
                               "Already In View Only Mode", "Info", true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(WorkstationCommandsTest, LockRepeatsUntilTheRightPasswordAndCanKeepIt) {
    const QString before = storedPassword();
    // Each cancelled or wrong unlock shows the locked message again before the next prompt, and
    // the caption reads Locked while the lock holds. "KVTQ" is refused, so case matters. After
    // "kvtq", an answer of only blanks keeps the current password, so the stored hash is
    // unchanged.
    dialogs.expectMessage(kLocked, kSecurityMessage)
        .whenShown([this] { EXPECT_EQ(lockCaption(), QStringLiteral("Locked")); })
        .expectInput(QStringLiteral("Enter Password"), QStringLiteral("Unlock ORB"), QString())
        .expectMessage(kLocked, kSecurityMessage)
        .expectInput(QStringLiteral("Enter Password"), QStringLiteral("Unlock ORB"),
                     QStringLiteral("KVTQ"))
        .expectMessage(kLocked, kSecurityMessage)
        .expectInput(QStringLiteral("Enter Password"), QStringLiteral("Unlock ORB"),
                     QStringLiteral("kvtq"))
        .expectInput(kNewPasswordPrompt, QStringLiteral("Change Password"), QStringLiteral("   "));
    press("lockButton");
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_EQ(lockCaption(), QStringLiteral("Lock System"));
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(window.focusWidget(), &box("stockCodeBox"));
}

TEST_F(WorkstationCommandsTest, NewPasswordWithACommaIsRefusedAndAskedAgain) {
    // A comma is refused with a message and the prompt repeats. " newpw " is stored trimmed and
    // hashed, the access code and header are kept, and the plain password never appears in the
    // file.
    dialogs.expectMessage(kLocked, kSecurityMessage)
        .expectInput(QStringLiteral("Enter Password"), QStringLiteral("Unlock ORB"),
                     QStringLiteral("kvtq"))
        .expectInput(kNewPasswordPrompt, QStringLiteral("Change Password"),
                     QStringLiteral("new,pw"))
        .expectMessage(QStringLiteral("The Password May Not Contain A Comma"),
                       QStringLiteral("Info"))
        .expectInput(kNewPasswordPrompt, QStringLiteral("Change Password"),
                     QStringLiteral(" newpw "));
    press("lockButton");
    EXPECT_TRUE(dialogs.allPlayed());
    const SiteSettings site = readSiteSettings(home.install()).value();
    EXPECT_TRUE(secretMatches(site.lockPassword, QStringLiteral("newpw")));
    EXPECT_FALSE(secretMatches(site.lockPassword, QStringLiteral("kvtq")));
    EXPECT_TRUE(secretMatches(site.accessCode, QStringLiteral("814")));
    EXPECT_EQ(site.reserved, QStringLiteral("ORB SITE SETTINGS"));
    EXPECT_FALSE(fileBytes(home.install().siteFile()).contains("newpw"));
}

}  // namespace
