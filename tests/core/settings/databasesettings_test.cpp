/*
 * Tests how database settings are kept and used: a workstation's settings file is written, read
 * back and removed, and the settings become a connection string and a short description. Each
 * fixture test starts from a fresh temporary home whose install folder is made private. readingOf
 * writes raw bytes as the database file and reads them back, so refusal cases can compare whole
 * messages. Writing and reading must agree: every value the reader refuses is also refused on
 * write, before any file is made. The connection string tests need no file at all.
 */
#include "core/settings/databasesettings.h"
#include "core/settings/pathfile.h"
#include "core/sys/filesystem.h"
#include "support/tempinstall.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DatabaseSettingsFile : public ::testing::Test {
protected:
    // makePrivate returns a status that is empty on success, so ASSERT_FALSE stops the test on any
    // failure.
    void SetUp() override { ASSERT_FALSE(install.makePrivate()); }

    // The message reading the file gives, or "read" where it was read.
    QString readingOf(const QByteArray& bytes) {
        writeBytes(install.databaseFile(), bytes);
        // The file always exists here, so a successful read means the bytes were accepted, not
        // that the file was missing.
        const FileResult<std::optional<DatabaseSettings>> read = databasesettings::read(install);
        return read.ok() ? QStringLiteral("read") : read.error().message();
    }

    TempHome home;
    InstallFolder install = home.install();
};

// Every field the round trip checks is given. service and sslRootCert stay empty, which is why the
// expected file bytes carry no line for them.
DatabaseSettings warehouseServer() {
    DatabaseSettings settings;
    settings.host = QStringLiteral("db1.example");
    settings.port = QStringLiteral("5433");
    settings.dbname = QStringLiteral("stock");
    settings.user = QStringLiteral("orb");
    settings.viewUser = QStringLiteral("orb_view");
    settings.sslMode = QStringLiteral("verify-full");
    settings.connectTimeout = QStringLiteral("10");
    return settings;
}

TEST_F(DatabaseSettingsFile, IsWrittenAsTheSettingsGivenReadBackAndSetsTheWorkstationUp) {
    // A missing file is not an error: the read succeeds and gives no settings.
    EXPECT_EQ(databasesettings::read(install).value(), std::nullopt);
    EXPECT_FALSE(isSetUp(install));

    ASSERT_FALSE(databasesettings::write(install, warehouseServer()));
    EXPECT_EQ(install.databaseFile(), home.path(QStringLiteral("config/radu2/database")));
    // Lines end in CRLF and come in a fixed order under libpq's lower-case names. viewUser is
    // written as viewuser, and empty fields give no line.
    EXPECT_EQ(fileBytes(install.databaseFile()),
              QByteArray("host=db1.example\r\nport=5433\r\ndbname=stock\r\nuser=orb\r\n"
                         "viewuser=orb_view\r\nsslmode=verify-full\r\nconnect_timeout=10\r\n"));
    EXPECT_EQ(databasesettings::read(install).value(), warehouseServer());
    // isSetUp must be true from the database file alone; the next line checks that no path file
    // was made.
    EXPECT_TRUE(isSetUp(install)) << "a database file sets the workstation up without a path file";
    EXPECT_FALSE(filesystem::exists(install.pathFile()));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(install.databaseFile()).constData(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so any extra bit
    // would fail the comparison.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    ASSERT_FALSE(databasesettings::remove(install));
    EXPECT_EQ(databasesettings::read(install).value(), std::nullopt);
    EXPECT_FALSE(isSetUp(install));
    // Removing a file that is already gone still returns an empty status.
    EXPECT_FALSE(databasesettings::remove(install)) << "a file already gone";
}

// A file written by hand: LF line ends, blank lines, an empty value left as not given, a service
// that gives the rest, and a value holding what a connection string would take as syntax.
TEST_F(DatabaseSettingsFile, ReadsAFileWrittenByHand) {
    writeBytes(install.databaseFile(),
               "\nservice=orb north\nsslmode=\nsslrootcert=/etc/ssl/our ca.pem\n\n"
               "dbname=st'ock\\\n");
    // Fields not set here must stay default. The empty sslmode line must leave sslMode empty, and
    // the trailing backslash and quote in dbname are kept as written.
    DatabaseSettings expected;
    expected.service = QStringLiteral("orb north");
    expected.sslRootCert = QStringLiteral("/etc/ssl/our ca.pem");
    expected.dbname = QStringLiteral("st'ock\\");
    EXPECT_EQ(databasesettings::read(install).value(), expected);
}

// No refusal repeats a value that may be a password: neither the value of a password line nor a
// line that is not a setting at all, which may be a password pasted into the wrong file.
TEST_F(DatabaseSettingsFile, RefusesAnythingButItsSettingsNamingTheLine) {
    // Every refusal begins with this prefix naming the file. The reason after it never quotes a
    // password value or a line that is not a setting.
    const QString cannot = QStringLiteral("Cannot read \"%1\": ").arg(install.databaseFile());
    const QString keepsNoPassword = QStringLiteral(
        " gives a password, which this file never keeps: put it in ~/.pgpass or "
        "in a service of pg_service.conf");
    const std::pair<QByteArray, QString> refused[] = {
        {"host=db1\r\npassword=hunter2\r\n", QStringLiteral("line 2") + keepsNoPassword},
        {"host=db1\r\n\r\nPassword = hunter2\r\n", QStringLiteral("line 3") + keepsNoPassword},
        {"passfile=/home/orb/.pgpass\r\n", QStringLiteral("line 1") + keepsNoPassword},
        {"user=orb\r\nhunter2\r\n", QStringLiteral("line 2 is not a setting (name=value)")},
        {"hostaddr=10.0.0.1\r\n", QStringLiteral("line 1: \"hostaddr\" is not a database setting")},
        {"Host=db1\r\n", QStringLiteral("line 1: \"Host\" is not a database setting")},
        {"host=db1\r\nhost=db2\r\n", QStringLiteral("line 2: host is given a second time")},
        {"host=db1\tdb2\r\n", QStringLiteral("line 1: host holds a control character")},
        {"user=orb\x1b[2J\r\n", QStringLiteral("line 1: user holds a control character")},
        {"sslmode=requir\r\n",
         QStringLiteral("line 1: sslmode \"requir\" is not one of disable, allow, prefer, require, "
                        "verify-ca, verify-full")},
        {"sslmode=REQUIRE\r\n",
         QStringLiteral(
             "line 1: sslmode \"REQUIRE\" is not one of disable, allow, prefer, require, "
             "verify-ca, verify-full")},
        {"port=0\r\n", QStringLiteral("line 1: port \"0\" is not a whole number from 1 to 65535")},
        {"port=65536\r\n",
         QStringLiteral("line 1: port \"65536\" is not a whole number from 1 to 65535")},
        {"port= 5432\r\n",
         QStringLiteral("line 1: port \" 5432\" is not a whole number from 1 to 65535")},
        {"port=+5432\r\n",
         QStringLiteral("line 1: port \"+5432\" is not a whole number from 1 to 65535")},
        {"connect_timeout=ten\r\n",
         QStringLiteral("line 1: connect_timeout \"ten\" is not a whole number of seconds")},
    };
    for (const auto& [bytes, why] : refused)
        EXPECT_EQ(readingOf(bytes), cannot + why) << bytes.toStdString();
    // Each limit is accepted: port 1 and 65535, connect_timeout 0, and the lowest sslmode.
    EXPECT_EQ(readingOf("port=1\r\nconnect_timeout=0\r\nsslmode=disable\r\n"),
              QStringLiteral("read"));
    EXPECT_EQ(readingOf("port=65535\r\n"), QStringLiteral("read"));
}

// What the reading would refuse is never written, so a workstation never writes a file it then
// cannot start with.
TEST_F(DatabaseSettingsFile, WritesNothingTheReadingWouldRefuse) {
    // Each member pointer pairs with the message at the same index in messages, so both lists must
    // keep the same order and length.
    const std::pair<QString DatabaseSettings::*, QString> refused[] = {
        {&DatabaseSettings::host, QStringLiteral("db1\ndb2")},
        {&DatabaseSettings::viewUser, QStringLiteral("orb\x7f")},
        {&DatabaseSettings::port, QStringLiteral("99999")},
        {&DatabaseSettings::sslMode, QStringLiteral("on")},
        {&DatabaseSettings::connectTimeout, QStringLiteral("-1")},
    };
    const QStringList messages = {
        QStringLiteral("host holds a control character"),
        QStringLiteral("viewuser holds a control character"),
        QStringLiteral("port \"99999\" is not a whole number from 1 to 65535"),
        QStringLiteral("sslmode \"on\" is not one of disable, allow, prefer, require, verify-ca, "
                       "verify-full"),
        QStringLiteral("connect_timeout \"-1\" is not a whole number of seconds"),
    };
    for (qsizetype i = 0; i < messages.size(); ++i) {
        DatabaseSettings settings = warehouseServer();
        // Only one field is spoiled per case, so the refusal can come from that field alone.
        settings.*refused[i].first = refused[i].second;
        const FileStatus failed = databasesettings::write(install, settings);
        // write returns a FileStatus that holds an error when it fails. Its reasons carry no line
        // number because nothing was read.
        ASSERT_TRUE(failed) << messages[i].toStdString();
        EXPECT_EQ(
            failed->message(),
            QStringLiteral("Cannot write \"%1\": ").arg(install.databaseFile()) + messages[i]);
        // A refused write must leave no file behind.
        EXPECT_FALSE(filesystem::exists(install.databaseFile()));
    }
}

// libpq ends a quoted value at the first quote no backslash escapes: a value must never end early
// and give a setting of its own, such as a password or another host.
TEST(DatabaseConnectionString, QuotesEveryValueSoNoneCanAddASetting) {
    DatabaseSettings settings = warehouseServer();
    settings.dbname = QStringLiteral("stock' password='x");
    settings.user = QStringLiteral("o\\'rb");
    settings.sslRootCert = QStringLiteral("C:\\certs\\");
    EXPECT_EQ(
        databasesettings::connectionString(settings, false),
        QStringLiteral("host='db1.example' port='5433' dbname='stock\\' password=\\'x' "
                       "user='o\\\\\\'rb' sslmode='verify-full' sslrootcert='C:\\\\certs\\\\' "
                       "connect_timeout='10'"));
}

// A view-only session is one the server keeps read-only, as whichever role it connects.
TEST(DatabaseConnectionString, AViewOnlyWorkstationConnectsAsTheViewRoleWhereOneIsGiven) {
    // With view-only true, viewUser replaces user and an options setting makes every transaction
    // read-only. With false, viewuser is never emitted.
    DatabaseSettings settings;
    settings.dbname = QStringLiteral("stock");
    settings.user = QStringLiteral("orb");
    settings.viewUser = QStringLiteral("orb_view");
    EXPECT_EQ(databasesettings::connectionString(settings, true),
              QStringLiteral(
                  "dbname='stock' user='orb_view' options='-c default_transaction_read_only=on'"));
    EXPECT_EQ(databasesettings::connectionString(settings, false),
              QStringLiteral("dbname='stock' user='orb'"));
    // Without a view role, the ordinary user connects and the read-only option alone makes the
    // session view-only.
    settings.viewUser.clear();
    EXPECT_EQ(
        databasesettings::connectionString(settings, true),
        QStringLiteral("dbname='stock' user='orb' options='-c default_transaction_read_only=on'"));
    // Empty settings give only the options setting, with no empty keys.
    EXPECT_EQ(databasesettings::connectionString(DatabaseSettings{}, true),
              QStringLiteral("options='-c default_transaction_read_only=on'"));
}

// The description names dbname and host. An empty host reads as this workstation, and an empty
// dbname falls back to the service.
TEST(DatabaseConnectionString, DescribesTheDatabaseAndWhereItIs) {
    DatabaseSettings settings = warehouseServer();
    EXPECT_EQ(databasesettings::describe(settings),
              QStringLiteral("database stock on db1.example"));
    settings.host.clear();
    EXPECT_EQ(databasesettings::describe(settings),
              QStringLiteral("database stock on this workstation"));
    settings.dbname.clear();
    settings.service = QStringLiteral("orb");
    EXPECT_EQ(databasesettings::describe(settings),
              QStringLiteral("the database of service orb on this workstation"));
}

}  // namespace
