#include "support/stores.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "support/heldlock.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

std::string nameOf(StoreKind kind) {
    return kind == StoreKind::Files ? "Files" : "Postgres";
}

namespace {

class FolderStore : public TestStore {
public:
    FolderStore() : path_(createDataFolder(home_.path()).value()), folder_(path_) {}

    StockRecord& record() override { return folder_; }
    std::unique_ptr<StockRecord> secondWorkstation() override {
        return std::make_unique<DataFolder>(path_);
    }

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

}  // namespace

std::unique_ptr<TestStore> makeStore(StoreKind kind) {
    switch (kind) {
    case StoreKind::Files:
        return std::make_unique<FolderStore>();
    case StoreKind::Postgres:
        break;
    }
    ADD_FAILURE() << "no such store";
    return nullptr;
}
