// A single system call of a kind fails where it first comes (a lock, a listing, a removal) under a
// stock change, a listing or a backup: the user is told which file and why, and no stock and no
// copy is lost on the way.

#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/log/transactionlog.h"
#include "core/stock/stockline.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/foldersnapshot.h"
#include "support/tempinstall.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

const FixedClock kClock({2026, 12, 12}, {17, 5, 9});

// A data folder with one stock file, backed up once, so the writer lock, the work folder and the
// backup's own files stand before the failing run.
class SeamFixture {
public:
    SeamFixture() {
        EXPECT_TRUE(add(QStringLiteral("OLD")).ok());
        EXPECT_TRUE(backUp({}).failures.isEmpty());
    }

    FileResult<DataFolder::Outcome> add(const QString& id) {
        const QString line = stockline::build(QStringLiteral("P000"), QStringLiteral("B1"),
                                              QStringLiteral("ITEM"), QStringLiteral("1"), id);
        return folder.commitStockChange(QStringLiteral("P000"), [&](const QByteArray& current) {
            return std::optional(DataFolder::StockChange{
                current + crlfLines({line}), transactionlog::record(transactionlog::kAddition, line,
                                                                    QStringLiteral("12:00:00"))});
        });
    }

    BackupReport backUp(const BackupOptions& options) {
        return backUpDataFolder(folder, kClock, {[](const QString&) {}, [](int, int) {}}, options);
    }

    // What the user is told of a backup that missed something.
    static QString told(const BackupReport& report) {
        QStringList messages;
        for (const FileError& failure : report.failures)
            messages.append(failure.message());
        return messages.join(QStringLiteral("\r\n"));
    }

    QString path(const QString& relative = {}) const { return folder.path() + relative; }

    TempHome home;
    DataFolder folder{createDataFolder(home.path()).value()};
};

struct SeamFailure {
    const char* name;
    syscalls::Call call;  // its first call fails with EIO
    std::function<void(SeamFixture&)> prepare;
    // Runs what the user asked for and returns what the user is told.
    std::function<QString(SeamFixture&)> act;
    std::function<QString(const SeamFixture&)> expected;
    // Files below the data folder that the run may write (the backup's note and manifest); every
    // other entry must stand as it was, bytes and all.
    QStringList mayChange;
};

void PrintTo(const SeamFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class SeamFailures : public ::testing::TestWithParam<SeamFailure> {};

TEST_P(SeamFailures, TellTheUserAndLoseNothing) {
    const SeamFailure& failure = GetParam();
    SeamFixture fixture;
    failure.prepare(fixture);
    QMap<QString, QByteArray> before = snapshot(fixture.path());

    syscalls::planFault({1, EIO, false, 0, failure.call});
    const QString told = failure.act(fixture);
    syscalls::planFault({});

    EXPECT_EQ(told, failure.expected(fixture));
    QMap<QString, QByteArray> after = snapshot(fixture.path());
    for (const QString& relative : failure.mayChange) {
        before.remove(fixture.path(relative));
        after.remove(fixture.path(relative));
    }
    EXPECT_EQ(after, before);
}

const QString kStaleWorkFile = QStringLiteral(".work/P000.stale.tmp");

void leaveAStaleWorkFile(SeamFixture& fixture) {
    writeBytes(fixture.path(kStaleWorkFile), "left by a writer that died\r\n");
}

// Two generations of older copies, recorded as the backup's own, of which a backup keeping one
// removes the older.
void leaveTwoGenerations(SeamFixture& fixture) {
    for (const char* generation : {"000001 2026-12-10 09.00", "000002 2026-12-11 09.00"}) {
        const QString folder = QStringLiteral("Backup/Previous/") + QString::fromLatin1(generation);
        ASSERT_TRUE(QDir().mkpath(fixture.path(folder)));
        writeBytes(fixture.path(folder + QStringLiteral("/P000")), "an older copy\r\n");
    }
    writeBytes(fixture.path(QStringLiteral("Backup/.generations")),
               "RADU2-GENERATIONS 1\n000001 2026-12-10 09.00\n000002 2026-12-11 09.00\n");
}

QString addNew(SeamFixture& fixture) {
    const FileResult<DataFolder::Outcome> added = fixture.add(QStringLiteral("NEW"));
    return added.ok() ? QStringLiteral("added") : added.error().message();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SeamFailures,
    ::testing::Values(
        SeamFailure{"WriterLockRefusesTheChange",
                    syscalls::Call::LockByte,
                    [](SeamFixture&) {},
                    addNew,
                    [](const SeamFixture& fixture) {
                        return QStringLiteral("Cannot change \"%1\": Input/output error")
                            .arg(fixture.path());
                    },
                    {}},
        SeamFailure{"ListingOfTheWorkFolderRefusesTheChange",
                    syscalls::Call::ReadFolder,
                    leaveAStaleWorkFile,
                    addNew,
                    [](const SeamFixture& fixture) {
                        return QStringLiteral("Cannot list \"%1\": Input/output error")
                            .arg(fixture.path(QStringLiteral(".work/")));
                    },
                    {}},
        SeamFailure{"RemovalFromTheWorkFolderRefusesTheChange",
                    syscalls::Call::Unlinkat,
                    leaveAStaleWorkFile,
                    addNew,
                    [](const SeamFixture& fixture) {
                        return QStringLiteral("Cannot remove \"%1\": Input/output error")
                            .arg(fixture.path(kStaleWorkFile));
                    },
                    {}},
        SeamFailure{
            "ListingOfTheDataFolderIsNoEmptyList",
            syscalls::Call::ReadFolder,
            [](SeamFixture&) {},
            [](SeamFixture& fixture) {
                const FileResult<QStringList> names = fixture.folder.listStockFiles();
                return names.ok() ? names.value().join(u',') : names.error().message();
            },
            [](const SeamFixture& fixture) {
                return QStringLiteral("Cannot list \"%1\": Input/output error").arg(fixture.path());
            },
            {}},
        SeamFailure{
            "ListingOfTheDataFolderStopsTheBackup",
            syscalls::Call::ReadFolder,
            [](SeamFixture& fixture) { ASSERT_TRUE(fixture.add(QStringLiteral("NEW")).ok()); },
            [](SeamFixture& fixture) { return SeamFixture::told(fixture.backUp({})); },
            [](const SeamFixture& fixture) {
                return QStringLiteral("Cannot list \"%1\": Input/output error").arg(fixture.path());
            },
            {}},
        SeamFailure{"RemovalInAGenerationBeingPrunedKeepsItAndEveryCopy",
                    syscalls::Call::Unlinkat,
                    leaveTwoGenerations,
                    [](SeamFixture& fixture) {
                        const QString told = SeamFixture::told(fixture.backUp({1}));
                        const QByteArray note =
                            fileBytes(fixture.path(QStringLiteral("Backup/Backup.txt")));
                        EXPECT_TRUE(
                            note.contains("\r\nThe Backup Of 12/12/2026 AT 17:05:09 Was Not "
                                          "Complete: 1 Files Kept Their Previous Copies.\r\n"))
                            << note.toStdString();
                        return told;
                    },
                    [](const SeamFixture& fixture) {
                        return QStringLiteral("Cannot remove \"%1\": Input/output error")
                            .arg(fixture.path(
                                QStringLiteral("Backup/Previous/000001 2026-12-10 09.00/P000")));
                    },
                    {QStringLiteral("Backup/Backup.txt"), QStringLiteral("Backup/.manifest")}}),
    [](const ::testing::TestParamInfo<SeamFailure>& info) { return std::string(info.param.name); });

}  // namespace
