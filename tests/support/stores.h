#pragma once

#include "core/record/stockrecord.h"

#include <QString>

#include <memory>
#include <string>

// A fresh, empty stock record of each store the program has, for the behaviour both must share.
// The database store needs the test server scripts/test.sh starts (RADU2_TEST_PG); without it the
// test fails saying so, and no store is made.
enum class StoreKind { Files, Postgres };
std::string nameOf(StoreKind kind);

class TestStore {
public:
    virtual ~TestStore() = default;
    // The record as this workstation has it.
    virtual StockRecord& record() = 0;
    // The same record as a second workstation has it.
    virtual std::unique_ptr<StockRecord> secondWorkstation() = 0;

    // Holds the lines of `code` as another workstation's change in progress does, until the
    // returned hold is destroyed.
    class Hold {
    public:
        virtual ~Hold() = default;
    };
    virtual std::unique_ptr<Hold> holdCode(const QString& code) = 0;
};

std::unique_ptr<TestStore> makeStore(StoreKind kind);
