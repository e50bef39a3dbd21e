#pragma once

#include "core/pgstore/postgresrecord.h"
#include "core/record/logrecords.h"
#include "core/text/textformat.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

// A stock record of its own on the tests' PostgreSQL server, and a connection beside it.
class PgStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(database.failure(), QString());
        FileResult<std::unique_ptr<PostgresRecord>> opened =
            PostgresRecord::open(database.connection());
        ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
        record = std::move(opened).value();
        side = std::make_unique<SideConnection>(database.connection());
    }

    // Gives the code `content` with `logRecord`, whatever it held.
    FileResult<StockRecord::Outcome> put(const QString& code, const QByteArray& content,
                                         const QByteArray& logRecord = {}) {
        return record->commitStockChange(code, [&](const QByteArray&) {
            return std::optional(StockRecord::StockChange{content, logRecord});
        });
    }

    // Adds `line` to the code with its record, as adding stock does.
    FileResult<StockRecord::Outcome> add(const QString& code, const QString& line,
                                         const QString& time = QStringLiteral("10:00:00")) {
        return record->commitStockChange(code, [&](const QByteArray& current) {
            return std::optional(
                StockRecord::StockChange{current + crlfLines({line}), additionRecord(line, time)});
        });
    }

    static QByteArray additionRecord(const QString& line, const QString& time) {
        return transactionlog::record(transactionlog::kAddition, line, time,
                                      QStringLiteral("PACK-1"));
    }

    int changesMade() {
        return side->run(QStringLiteral("SELECT count(*) FROM radu2.changes")).toInt();
    }

    TestDatabase database;
    std::unique_ptr<PostgresRecord> record;
    std::unique_ptr<SideConnection> side;
};
