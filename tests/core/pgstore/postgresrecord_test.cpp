// What the database store reads back, byte for byte, and what it refuses to hold.
#include "core/pgstore/postgresrecord.h"

#include "core/text/codepage.h"
#include "support/pgstorefixture.h"

namespace {

using Outcome = StockRecord::Outcome;

// Lines in the code page that every kind of byte passes through: the euro sign and curly quotes
// (0x80-0x9F), the five bytes the code page leaves unassigned, Latin-1 letters, a tab, and what
// the server's arrays and copies escape or read as words.
const QByteArray kOddLine1 = codepage::encode(
    QStringLiteral("CAF\u00c9").leftJustified(12) + QStringLiteral("B\\1 \"x\"").leftJustified(12) +
    QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac \u201c{br},\u201d NULL").leftJustified(42) +
    QStringLiteral("12").leftJustified(8) + QStringLiteral("A-01-01").leftJustified(12));
const QByteArray kOddLine2 = "\x81\x8D\x8F\x90\x9D\ttab\\N\\t";
const QByteArray kOddLine3 = "";
const QByteArray kOddContent = kOddLine1 + "\r\n" + kOddLine2 + "\r\n" + kOddLine3 + "\r\n";

using PostgresRecordTest = PgStoreTest;

TEST_F(PostgresRecordTest, ReadsBackEveryByteOfTheLinesAndTheLog) {
    const QByteArray logRecord =
        "Amend Stock Item\r\n" + kOddLine1 + "\r\nAt 14:02:11 on PACK-1\r\n-----------\r\n";
    // Typed in lower case with a trailing blank: held under the capitals, as a new file is named.
    ASSERT_EQ(put(QStringLiteral("caf\u00e9 "), kOddContent, logRecord).value(),
              Outcome::Committed);
    const QString name = QStringLiteral("CAF\u00c9");
    for (const QString& typed :
         {QStringLiteral("CAF\u00c9"), QStringLiteral("caf\u00e9"), QStringLiteral("Caf\u00e9  ")})
        EXPECT_EQ(record->findStock(typed), QStringList{name}) << typed.toStdString();
    EXPECT_EQ(record->findStock(QStringLiteral("CAF")), QStringList());
    EXPECT_EQ(record->readStock(name).value(), kOddContent);
    EXPECT_EQ(record->readLog().value(), logRecord);
    EXPECT_EQ(record->productLineCount().value(), 1);
    const std::unique_ptr<StockRecord::AllStock> all = std::move(record->allStock()).value();
    ASSERT_EQ(all->size(), 1);
    QByteArray buffer;
    ASSERT_EQ(all->readInto(0, buffer).value(), kOddContent.size());
    EXPECT_EQ(buffer, kOddContent);

    // The fields kept beside each line, for searching, and what the record's time line names.
    EXPECT_EQ(side->run(QStringLiteral("SELECT concat_ws('|', code, batch, description, quantity, "
                                       "location) FROM radu2.lines WHERE position = 1")),
              QStringLiteral("CAF\u00c9|B\\1 \"x\"|Caf\u00e9 cr\u00e8me \u20ac \u201c{br},\u201d "
                             "NULL|12|A-01-01"));
    EXPECT_EQ(side->run(QStringLiteral("SELECT concat_ws('|', name, kind, time_of_day, "
                                       "workstation, code, location) FROM radu2.movements")),
              QStringLiteral("CAF\u00c9|Amend Stock Item|14:02:11|PACK-1|CAF\u00c9|A-01-01"));
}

// A change sends only the lines that differ, and cuts those beyond its last: what it leaves must
// still read as the whole new content, in every shape of change.
TEST_F(PostgresRecordTest, ReplacesTheLinesWhateverTheChange) {
    const QByteArray a = "A\r\n", b = "B\r\n", c = "C\r\n", d = "D\r\n";
    const QByteArray contents[] = {a + b + c,      // new
                                   a + b + c,      // unchanged
                                   a + d + c,      // one line rewritten
                                   a + d + c + b,  // one added
                                   d + c,          // lines taken away from the front
                                   d,              // the last cut off
                                   d + kOddContent + a + a};
    for (const QByteArray& content : contents) {
        ASSERT_EQ(put(QStringLiteral("abc"), content).value(), Outcome::Committed);
        EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), content);
    }
    EXPECT_EQ(changesMade(), 7);
    EXPECT_EQ(record->readLog().value(), QByteArray());  // none had a record

    ASSERT_EQ(put(QStringLiteral("ABC"), {}).value(), Outcome::Committed);
    EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), QByteArray());
    EXPECT_EQ(record->findStock(QStringLiteral("ABC")), QStringList());
    EXPECT_EQ(record->productLineCount().value(), 0);
    EXPECT_EQ(std::move(record->allStock()).value()->size(), 0);
}

TEST_F(PostgresRecordTest, ListsEveryCodesLinesInNameOrder) {
    ASSERT_TRUE(put(QStringLiteral("b2"), "B2 one\r\nB2 two\r\n").ok());
    ASSERT_TRUE(put(QStringLiteral("A1"), "A1 one\r\n").ok());
    ASSERT_TRUE(put(QStringLiteral("gone"), "G\r\n").ok());
    ASSERT_TRUE(put(QStringLiteral("C3"), kOddContent).ok());
    ASSERT_TRUE(put(QStringLiteral("gone"), {}).ok());
    EXPECT_EQ(record->productLineCount().value(), 3);
    const std::unique_ptr<StockRecord::AllStock> all = std::move(record->allStock()).value();
    ASSERT_EQ(all->size(), 3);
    QByteArray buffer(2, 'x');  // too small for any: grown
    QList<QByteArray> read;
    for (qsizetype i = 0; i < all->size(); ++i)
        read.append(buffer.first(all->readInto(i, buffer).value()));
    EXPECT_EQ(read, (QList<QByteArray>{"A1 one\r\n", "B2 one\r\nB2 two\r\n", kOddContent}));
}

TEST_F(PostgresRecordTest, RefusesACodeThatCannotNameAStockFile) {
    for (const char* code : {"eod", "../x", "a/b", ".hidden", " lead", "NUL", "Backup", ""}) {
        bool built = false;
        const FileResult<Outcome> outcome =
            record->commitStockChange(QString::fromLatin1(code), [&](const QByteArray&) {
                built = true;
                return std::optional(StockRecord::StockChange{"X\r\n", {}});
            });
        ASSERT_FALSE(outcome.ok()) << code;
        EXPECT_EQ(outcome.error().kind, FileError::Kind::BadName) << code;
        EXPECT_EQ(outcome.error().file, QString::fromLatin1(code));
        EXPECT_FALSE(built) << code;
        EXPECT_EQ(record->findStock(QString::fromLatin1(code)), QStringList()) << code;
    }
    EXPECT_EQ(side->run(QStringLiteral("SELECT count(*) FROM radu2.stocks")), QStringLiteral("0"));
}

// Lines and records the files could not hold never reach the database: a later reader would get
// other bytes than were written, or other records than the log's four lines.
TEST_F(PostgresRecordTest, RefusesWhatTheFilesCouldNotHoldWithNothingWritten) {
    ASSERT_TRUE(add(QStringLiteral("ABC"), QStringLiteral("first")).ok());
    const QByteArray record4 = additionRecord(QStringLiteral("second"), QStringLiteral("10:00:01"));
    const QString lines = QStringLiteral(
        "the new lines of ABC are not whole lines, each ended by CR LF and without a CR, LF or "
        "NUL of its own, which a stock file could not hold");
    const QString records = QStringLiteral(
        "the log record of the change of ABC is not four whole lines, each ended by CR LF and "
        "without a CR, LF or NUL of its own, which the log could not hold");
    const struct {
        QByteArray content;
        QByteArray logRecord;
        QString reason;
    } cases[] = {
        {"first\r\nsecond", record4, lines},
        {"first\r\nsec\nond\r\n", record4, lines},
        {"first\r\nsec\rond\r\n", record4, lines},
        {QByteArray("first\r\nsec\0ond\r\n", 16), record4, lines},
        {"\n", record4, lines},
        {"first\r\n", "a\r\nb\r\nc\r\n", records},
        {"first\r\n", record4 + "e\r\n", records},
        {"first\r\n", "a\r\nb\nc\r\nd\r\n-\r\n", records},
        {"first\r\n", record4.chopped(2), records},
        {QByteArray(4 * 1024 * 1024 + 1, 'x'),
         {},
         QStringLiteral("the lines of ABC would hold 4.0 MB, more than a stock file can (4 MB)")},
    };
    const QByteArray before = record->readStock(QStringLiteral("ABC")).value();
    const QByteArray logBefore = record->readLog().value();
    for (const auto& refused : cases) {
        const FileResult<Outcome> outcome =
            put(QStringLiteral("ABC"), refused.content, refused.logRecord);
        ASSERT_FALSE(outcome.ok()) << refused.content.left(40).toStdString();
        EXPECT_EQ(outcome.error().message(),
                  QStringLiteral("Cannot change \"%1\": %2").arg(database.where(), refused.reason));
        EXPECT_EQ(record->readStock(QStringLiteral("ABC")).value(), before);
        EXPECT_EQ(record->readLog().value(), logBefore);
    }
    EXPECT_EQ(changesMade(), 1);
}

TEST_F(PostgresRecordTest, AChangeRefusedByItsBuilderLeavesNothing) {
    const FileResult<Outcome> outcome = record->commitStockChange(
        QStringLiteral("new"),
        [](const QByteArray& current) -> std::optional<StockRecord::StockChange> {
            EXPECT_EQ(current, QByteArray());
            return std::nullopt;
        });
    EXPECT_EQ(outcome.value(), Outcome::Refused);
    EXPECT_EQ(side->run(QStringLiteral("SELECT count(*) FROM radu2.stocks")), QStringLiteral("0"));
    EXPECT_EQ(changesMade(), 0);
}

}  // namespace
