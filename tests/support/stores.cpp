/*
 * Makes a fresh stock record of either store behind one interface. A file store is a data folder
 * in a temporary home; a database store is a test database of its own. Each offers the record, a
 * second workstation's view of the same record, and a hold that blocks changes to a code the way
 * another workstation's change in progress would.
 */
#include "support/stores.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/pgstore/postgresrecord.h"
#include "support/heldlock.h"
#include "support/tempinstall.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

std::string nameOf(StoreKind kind) {
    // Any kind other than Files is named "Postgres".
    return kind == StoreKind::Files ? "Files" : "Postgres";
}

namespace {

class FolderStore : public TestStore {
public:
    // Members are made in declaration order, so the temporary home, with HOME set, exists before
    // the data folder is created in it; value() assumes the creation succeeded.
    FolderStore() : path_(createDataFolder(home_.path()).value()), folder_(path_) {}

    StockRecord& record() override { return folder_; }
    std::unique_ptr<StockRecord> secondWorkstation() override {
        // A second DataFolder over the same path, independent of folder_.
        return std::make_unique<DataFolder>(path_);
    }

    // The code is ignored: holding the folder's writer lock blocks every code.
    std::unique_ptr<Hold> holdCode(const QString&) override {
        // The folder has one writer lock for every code.
        struct LockHeld : Hold {
            explicit LockHeld(const QString& path) : lock(path) {}
            HeldWriterLock lock;
        };
        return std::make_unique<LockHeld>(path_);
    }

private:
    TempHome home_;
    QString path_;
    DataFolder folder_;
};

// A database of the test's own on the tests' server.
class DatabaseStore : public TestStore {
public:
    DatabaseStore() {
        EXPECT_EQ(database_.failure(), QString());
        // If the database could not be made, record_ stays null and makeStore hands back no store.
        if (database_.failure().isEmpty())
            record_ = open();
    }

    StockRecord& record() override { return *record_; }
    std::unique_ptr<StockRecord> secondWorkstation() override { return open(); }

    std::unique_ptr<Hold> holdCode(const QString& code) override {
        // A change in progress at another workstation holds its code's row until it ends.
        struct RowHeld : Hold {
            RowHeld(const QString& connection, const QString& code) : side(connection) {
                // The row lock from FOR UPDATE lasts until the transaction ends, which only the
                // destructor's ROLLBACK does.
                side.run(QStringLiteral("BEGIN"));
                side.run(QStringLiteral("SELECT 1 FROM radu2.stocks WHERE name = '%1' FOR UPDATE")
                             .arg(code));
            }
            ~RowHeld() override { side.run(QStringLiteral("ROLLBACK")); }
            SideConnection side;
        };
        return std::make_unique<RowHeld>(database_.connection(), code);
    }

private:
    std::unique_ptr<StockRecord> open() {
        FileResult<std::unique_ptr<PostgresRecord>> opened =
            PostgresRecord::open(database_.connection());
        EXPECT_TRUE(opened.ok()) << opened.error().message().toStdString();
        // The failure is already recorded by the expectation above, so the caller only has to
        // handle null.
        if (!opened.ok())
            return nullptr;
        return std::move(opened).value();
    }

    TestDatabase database_;
    std::unique_ptr<StockRecord> record_;
};

}  // namespace

std::unique_ptr<TestStore> makeStore(StoreKind kind) {
    switch (kind) {
        case StoreKind::Files:
            return std::make_unique<FolderStore>();
        case StoreKind::Postgres: {
            auto store = std::make_unique<DatabaseStore>();
            // HasFailure covers every failure in the current test so far, not only those from
            // making this store.
            if (::testing::Test::HasFailure())
                return nullptr;
            return store;
        }
    }
    // Reached only for a value outside the enumeration.
    ADD_FAILURE() << "no such store";
    return nullptr;
}
