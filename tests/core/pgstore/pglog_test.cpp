// The day's log in the database store: clearing it into the history, and reading both.
#include "core/pgstore/postgresrecord.h"

#include "support/pgstorefixture.h"

namespace {

const QDate kDay1(2024, 3, 1);
const QDate kDay2(2024, 3, 5);
const QDate kDay3(2024, 3, 9);

class PgLogTest : public PgStoreTest {
protected:
    // The record `add` writes for `line` at `time`.
    static QByteArray addition(const char* line, const char* time) {
        return additionRecord(QString::fromLatin1(line), QString::fromLatin1(time));
    }
    void addAt(const char* line, const char* time) {
        ASSERT_EQ(add(QStringLiteral("ABC"), QString::fromLatin1(line), QString::fromLatin1(time))
                      .value(),
                  StockRecord::Outcome::Committed);
    }
    QByteArray history(const QDate& day) {
        const StockRecord::LogAndHistory read = record->readLogAndHistory(day, day).value();
        return read.days.isEmpty() ? QByteArray() : read.days.first().readAlready;
    }
};

// A change numbered before another may commit after it: the log read then lacks it, and clearing
// what was read must leave it in the log, not refuse to clear (a plain prefix would no longer
// match) nor clear it unread.
TEST_F(PgLogTest, ClearsTheRecordsReadWhereverTheServerNumberedThem) {
    addAt("A", "10:00:01");
    addAt("B", "10:00:02");
    side->run(QStringLiteral("BEGIN"));
    side->run(QStringLiteral(
        "INSERT INTO radu2.movements (change_id, name, kind, detail, at_line, separator, "
        "time_of_day, workstation) VALUES (gen_random_uuid(), 'LATE', 'Addition To Stock', "
        "'late', 'At 10:00:03 on PACK-2', '-----------', '10:00:03', 'PACK-2')"));
    addAt("D", "10:00:04");
    const QByteArray late = "Addition To Stock\r\nlate\r\nAt 10:00:03 on PACK-2\r\n-----------\r\n";
    const QByteArray read = record->readLog().value();
    ASSERT_EQ(read,
              addition("A", "10:00:01") + addition("B", "10:00:02") + addition("D", "10:00:04"));
    side->run(QStringLiteral("COMMIT"));
    EXPECT_EQ(record->readLog().value(), addition("A", "10:00:01") + addition("B", "10:00:02") +
                                             late + addition("D", "10:00:04"));

    ASSERT_EQ(record->clearLogIntoHistory(read, kDay1), std::nullopt);
    EXPECT_EQ(record->readLog().value(), late);
    EXPECT_EQ(history(kDay1), read);
    // Cleared later into the same day, it follows the records cleared before it, as appended to
    // that day's file, whatever its number.
    ASSERT_EQ(record->clearLogIntoHistory(late, kDay1), std::nullopt);
    EXPECT_EQ(record->readLog().value(), QByteArray());
    EXPECT_EQ(history(kDay1), read + late);
}

TEST_F(PgLogTest, ClearsNothingWhereWhatWasReadIsNotAllInTheLog) {
    addAt("A", "10:00:01");
    addAt("B", "10:00:02");
    const QByteArray a = addition("A", "10:00:01"), b = addition("B", "10:00:02");
    const QByteArray never[] = {
        {},                             // nothing read
        a + addition("C", "10:00:03"),  // a record the log never held
        b + a,                          // not in the log's order
        a + a,                          // a record twice that the log holds once
        a.chopped(2),                   // cut inside a record
        "Addition To Stock\r\nA\r\n",   // half a record
    };
    for (const QByteArray& alreadyRead : never) {
        EXPECT_EQ(record->clearLogIntoHistory(alreadyRead, kDay1), std::nullopt);
        EXPECT_EQ(record->readLog().value(), a + b) << alreadyRead.toStdString();
    }
    EXPECT_EQ(history(kDay1), QByteArray());

    // Cleared by another workstation meanwhile: the second clearing finds it gone.
    ASSERT_EQ(record->clearLogIntoHistory(a, kDay1), std::nullopt);
    ASSERT_EQ(record->clearLogIntoHistory(a, kDay2), std::nullopt);
    EXPECT_EQ(record->readLog().value(), b);
    EXPECT_EQ(history(kDay1), a);
    EXPECT_EQ(history(kDay2), QByteArray());
}

TEST_F(PgLogTest, ReadsTheLogAndTheHistoryOfTheDaysAsked) {
    addAt("A", "10:00:01");
    ASSERT_EQ(record->clearLogIntoHistory(addition("A", "10:00:01"), kDay1), std::nullopt);
    addAt("B", "10:00:02");
    addAt("C", "10:00:03");
    ASSERT_EQ(
        record->clearLogIntoHistory(addition("B", "10:00:02") + addition("C", "10:00:03"), kDay2),
        std::nullopt);
    addAt("D", "10:00:04");
    ASSERT_EQ(record->clearLogIntoHistory(addition("D", "10:00:04"), kDay3), std::nullopt);
    addAt("E", "10:00:05");

    const StockRecord::LogAndHistory some =
        record->readLogAndHistory(kDay1.addDays(1), kDay2).value();
    EXPECT_EQ(some.log, addition("E", "10:00:05"));
    ASSERT_EQ(some.days.size(), 1);
    const QByteArray day2 = addition("B", "10:00:02") + addition("C", "10:00:03");
    EXPECT_EQ(some.days[0].day, kDay2);
    EXPECT_EQ(some.days[0].size, day2.size());
    EXPECT_EQ(some.days[0].readAlready, day2);
    EXPECT_EQ(some.days[0].path, QStringLiteral("%1, history of 2024-03-05").arg(database.where()));
    EXPECT_EQ(record->readHistoryDay(some.days[0]).value(), day2);
    EXPECT_EQ(some.laterDays, QList<QDate>{kDay3});
    EXPECT_TRUE(some.unreadable.isEmpty());

    const StockRecord::LogAndHistory all = record->readLogAndHistory(kDay1, QDate()).value();
    QList<QDate> days;
    QByteArray everything;
    for (const StockRecord::HistoryDay& day : all.days) {
        days.append(day.day);
        everything += record->readHistoryDay(day).value();
    }
    EXPECT_EQ(days, (QList<QDate>{kDay1, kDay2, kDay3}));
    EXPECT_EQ(everything + all.log, addition("A", "10:00:01") + day2 + addition("D", "10:00:04") +
                                        addition("E", "10:00:05"));
    EXPECT_TRUE(all.laterDays.isEmpty());
}

}  // namespace
