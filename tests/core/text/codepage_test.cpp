/*
 * Tests the single-byte code page in which stock files, the log and older file names are kept. It
 * checks that every byte decodes and encodes back unchanged, that the first character that cannot
 * be stored is named, and that upper-casing keeps every field its width. It also checks that an
 * issue or amend rewrite leaves untouched lines byte for byte, that quantities either fit their
 * columns or are refused, and that filenames carries any byte sequence through a QString and back.
 * Tests that touch files work in a temporary home with a data folder created in it.
 */
#include "core/text/codepage.h"

#include "core/backup/backup.h"
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/log/transactionlog.h"
#include "core/settings/pathfile.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockchanges.h"
#include "core/stock/stockline.h"
#include "core/sys/filenames.h"
#include "core/text/textformat.h"
#include "support/fixedclock.h"
#include "support/tempinstall.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the older program's folders hold in 0x80-0x9F, and a few bytes above.
TEST(CodePage, ReadsTheOlderProgramsCharacters) {
    // Each byte maps to exactly one character, so the eleven bytes give the eleven characters
    // shown.
    EXPECT_EQ(codepage::decode("\x80\x91\x92\x93\x94\x96\x9c\x9f\xc9\xa3\xb0"),
              QStringLiteral("€‘’“”–œŸÉ£°"));
    // The bytes the code page leaves unassigned come back as themselves.
    for (const char byte : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        EXPECT_EQ(codepage::encode(codepage::decode(QByteArray(1, byte))), QByteArray(1, byte));
}

TEST(CodePage, EveryByteComesBackAsItWentIn) {
    // All 256 byte values, so any file content survives a decode followed by an encode.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(codepage::encode(codepage::decode(all)), all);
    // Every character decode can produce is storable, so nothing is named.
    EXPECT_EQ(codepage::firstUnstorable(codepage::decode(all)), std::nullopt);
}

TEST(CodePage, NamesTheFirstCharacterItCannotStoreWhole) {
    const struct {
        const char* text;
        // value_or(QString()) below turns "nothing unstorable" into an empty string, so both
        // outcomes compare as strings.
        const char* unstorable;  // empty: all can be stored
    } cases[] = {
        {"ŁÓDŹ", "Ł"},    {"Győr", "ő"}, {"A → B", "→"},
        {"box 😀 7", "😀"}, {"ﬁne", "ﬁ"},  {"€ 5 ‘CAFÉ’ – Œuvre", ""},
        {"straße", ""},
    };
    // "😀" is two UTF-16 units but is named whole. The curly quotes, the dash, € and Œ are all in
    // the code page, and so is ß.
    for (const auto& c : cases)
        EXPECT_EQ(codepage::firstUnstorable(QString::fromUtf8(c.text)).value_or(QString()),
                  QString::fromUtf8(c.unstorable))
            << c.text;
    // The refusal quotes the first character that cannot be stored.
    EXPECT_EQ(
        codepage::refusalOfUnstorable(QStringLiteral("x😀")),
        QStringLiteral("Invalid Entry Please Remove The Character \"😀\", It Cannot Be Stored"));
}

// "STRASSE" would push the quantity out of its columns.
TEST(CodePage, UpperCaseKeepsEveryFieldItsWidth) {
    // ß, µ and the ﬁ ligature stay as they are because their usual upper forms are not one
    // code-page character. ÿ and œ have single upper forms, Ÿ and Œ.
    EXPECT_EQ(codepage::toUpper(QStringLiteral("straße ÿ µ ﬁ é œ")),
              QStringLiteral("STRAßE Ÿ µ ﬁ É Œ"));
    // "große straße ÿ-weiß" is 19 characters, and 21 x's pad it to the 40-column description.
    const QString description = QStringLiteral("große straße ÿ-weiß") + QString(21, u'x');
    ASSERT_EQ(description.size(), 40);
    const QString line = stockline::build(QStringLiteral("ABC"), QStringLiteral("B1"), description,
                                          QStringLiteral("12"), QStringLiteral("a1"));
    // Upper-casing left the description at 40 characters, so the built line keeps its 86.
    EXPECT_EQ(line.size(), 86);
    EXPECT_EQ(line.indexOf(u'1', 66), 66);  // the quantity from column 67
    // The line holds no comma, so the whole of it is the one field, and quantityValue finds the 12
    // in it.
    EXPECT_EQ(stockline::quantityValue(readFields(line).value(0)), 12);
    EXPECT_EQ(stockline::description(line),
              QStringLiteral("GROßE STRAßE Ÿ-WEIß") + QString(21, u'X'));
}

// Every byte but the comma, in lines nobody touches while an issue and an amend rewrite others
// of the same file: the file keeps them byte for byte, and the changed lines and the records
// carry theirs.
TEST(CodePage, StockFilesAndTheLogKeepEveryByte) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    QByteArray bytes;
    // 0x20 to 0xFF is 224 byte values; without the comma, which readFields would split on, 223
    // remain.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != ',')
            bytes += char(b);
    // Builds a 76-byte line: a 12-column code, a 12-column location, a 40-column description
    // padded with x, two blanks, an 8-column quantity and A1.
    const auto stockLine = [](const QByteArray& description, const QByteArray& quantity) {
        return "RT          B1          " + description.leftJustified(40, 'x') + "  " +
               quantity.leftJustified(8) + "A1";
    };
    QList<QByteArray> lines;
    // 223 bytes in 40-byte slices make six lines; the last one has 23 bytes and is padded with x.
    for (qsizetype at = 0; at < bytes.size(); at += 40)
        lines.append(stockLine(bytes.mid(at, 40), "5"));
    const QByteArray toIssue = stockLine("\x80 \x91QUOTED\x92 \x96 \x9c\x9f \xc9\xa3\xb0", "10");
    // Uses the bytes the code page leaves unassigned, so the amended line and its log record must
    // carry them through unchanged.
    const QByteArray toAmend = stockLine("\x93\x94\x81\x8d\x8f\x90\x9d", "3");
    lines.insert(2, toIssue);
    lines.append(toAmend);
    QFile::remove(folder.filePath(QStringLiteral("RT")));
    writeBytes(folder.filePath(QStringLiteral("RT")), lines.join("\r\n") + "\r\n");

    const QStringList read = folder.readStockLines(QStringLiteral("RT")).value();
    // Issuing 4 from the quantity 10 leaves 6, as the expected line shows.
    const stockchange::Issue issue = stockchange::issuePart(read[2], 4);
    ASSERT_TRUE(rewriteStockFile(folder, QStringLiteral("RT"), read[2],
                                 {LineRule::Scope::FirstMatch, issue.newLine},
                                 transactionlog::record(transactionlog::kIssue, issue.logDetail,
                                                        QStringLiteral("10:00:00")))
                    .ok());
    const stockchange::Amend amend =
        stockchange::amend(read.last(), QStringLiteral("7"), QStringLiteral("b2"));
    ASSERT_TRUE(rewriteStockFile(folder, QStringLiteral("RT"), read.last(),
                                 {LineRule::Scope::FirstMatch, amend.amendedLine},
                                 transactionlog::record(amend.kind, amend.amendedLine,
                                                        QStringLiteral("10:01:00")))
                    .ok());

    QList<QByteArray> expected = lines;
    // The amend wrote the issued line back as read, without its trailing blanks.
    expected[2] = toIssue.left(64) + "  6       A1";
    expected.last() = toAmend.left(66) + "7       B2";
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("RT"))), expected.join("\r\n") + "\r\n");
    // The issue record carries the issued 4 in the quantity columns and keeps its trailing blanks.
    // Both records keep the code-page bytes as they were.
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("eod"))),
              "Issue From Stock\r\n" + toIssue.left(64) +
                  "  4       A1          \r\nAt 10:00:00\r\n-----------\r\n"
                  "Amend Stock Item\r\n" +
                  toAmend.left(66) + "7       B2\r\nAt 10:01:00\r\n-----------\r\n");
}

struct QuantityCase {
    const char* name;
    const char* onLine;
    // Only its first character is tested, so an empty string selects the issue path.
    const char* amendTo;  // empty: issue `issue` instead
    double issue;
    const char* expectedQuantity;  // columns 66-74 of the new line; empty: refused
};

class QuantityColumns : public ::testing::TestWithParam<QuantityCase> {};

// A quantity either fits its columns, keeping the line 86 long, or the command refuses it.
TEST_P(QuantityColumns, KeepTheLineInItsColumnsOrRefuse) {
    const QString line =
        QStringLiteral("ABC123      B1          BLUE WIDGET                               ") +
        QString::fromLatin1(GetParam().onLine).leftJustified(8) + QStringLiteral("A1");
    QString newLine;
    bool fits = true;
    // A non-empty amendTo means amend; otherwise the case issues `issue` from the line.
    if (*GetParam().amendTo) {
        const stockchange::Amend amended =
            stockchange::amend(line, QString::fromLatin1(GetParam().amendTo), {});
        newLine = amended.amendedLine;
        fits = amended.fits;
    } else {
        const stockchange::Issue issued = stockchange::issuePart(line, GetParam().issue);
        // A refused issue may give no new line, so an empty one stands in for it before the
        // refusal is checked.
        newLine = issued.newLine.value_or(QString());
        fits = issued.fits;
    }
    if (!*GetParam().expectedQuantity) {
        EXPECT_FALSE(fits) << newLine.toStdString();
        return;
    }
    EXPECT_TRUE(fits);
    EXPECT_EQ(newLine.mid(65, 9), QString::fromLatin1(GetParam().expectedQuantity));
    // A1 still at index 74 shows the quantity kept its nine columns, 65 to 73, with the first one
    // for the sign.
    EXPECT_EQ(newLine.indexOf(QStringLiteral("A1")), 74);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuantityColumns,
    ::testing::Values(QuantityCase{"AmendToATinyQuantity", "12", ".00001", 0, " 0.00001 "},
                      QuantityCase{"AmendTypedWithAnExponent", "12", "1e3", 0, " 1       "},
                      QuantityCase{"AmendToSixDigits", "12", "123456", 0, " 123456  "},
                      QuantityCase{"IssueLeavingAFloatingPointRest", "0.3", "", 0.1, " 0.2     "},
                      // 12.00001 - 12 is 0.0000100000000000122 in binary floating point
                      QuantityCase{"IssueLeavingABinaryRest", "12.00001", "", 12, ""},
                      QuantityCase{"IssueLeavingTooManyDigits", "1", "", 0.99999, ""},
                      QuantityCase{"IssueFromANegativeLine", "-5", "", 2, "-7       "}),
    [](const ::testing::TestParamInfo<QuantityCase>& info) {
        // Each instance is named after its case, so failures show which quantity went wrong.
        return std::string(info.param.name);
    });

// A file the older program named in its code page: no valid UTF-8.
TEST(FileNames, AStockFileNamedInTheOlderCodePageIsFoundListedAndBackedUp) {
    TempHome home;
    DataFolder folder(createDataFolder(home.path()).value());
    // The name is built from raw bytes. The byte 0xC9 alone is not valid UTF-8, which a QString
    // path would not give.
    const QByteArray nameBytes = folder.path().toUtf8() + "CAF\xc9";
    const int fd = ::open(nameBytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // "CAF" plus 0xC9, a blank, "line" and CRLF make 3+1+4+1+2 = 11 bytes.
    ASSERT_EQ(::write(fd, "CAF\xc9 line\r\n", 11), 11);
    ::close(fd);

    // The search text is lower case and in UTF-8, yet it finds the file named by the single byte
    // 0xC9.
    const QStringList found = folder.findStock(QStringLiteral("café"));
    ASSERT_EQ(found.size(), 1);
    // encode gives back the name's exact bytes, while readable gives the text to show.
    EXPECT_EQ(filenames::encode(found[0]), QByteArray("CAF\xc9"));
    EXPECT_EQ(filenames::readable(found[0]), QStringLiteral("CAFÉ"));
    EXPECT_EQ(folder.readStockLines(found[0]).value(), QStringList{QStringLiteral("CAFÉ line")});
    EXPECT_TRUE(folder.listStockFiles().value().contains(found[0]));

    const BackupReport report =
        backUpDataFolder(folder, FixedClock(), {[](const QString&) {}, [](int, int) {}});
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.copied, 3);  // the log, the notice and CAFÉ
    // Opened by raw bytes, so the check fails if the copy was stored under a UTF-8 form of the
    // name.
    const int copy = ::open((folder.path().toUtf8() + "Backup/CAF\xc9").constData(), O_RDONLY);
    ASSERT_GE(copy, 0) << "no copy under the file's own bytes";
    // Zeroed, so QByteArray(copied) below stops after the 11 bytes read.
    char copied[32] = {};
    EXPECT_EQ(::read(copy, copied, sizeof copied), 11);
    ::close(copy);
    EXPECT_EQ(QByteArray(copied), QByteArray("CAF\xc9 line\r\n"));
}

TEST(FileNames, EveryByteSequenceComesBackAsItWentIn) {
    // The names range from plain UTF-8 to bytes that are not valid UTF-8; each must come back byte
    // for byte.
    for (const QByteArray& bytes :
         {QByteArray("plain"), QByteArray("Łódź/Документы"), QByteArray("CAF\xc9"),
          QByteArray("\xff\xfe\xc3"), QByteArray("\xed\xa0\x80"), QByteArray("\xc0\xaf")})
        EXPECT_EQ(filenames::encode(filenames::decode(bytes)), bytes)
            << bytes.toHex().toStdString();
    // Valid UTF-8 decodes as its own text, not as escaped bytes.
    EXPECT_EQ(filenames::decode("Łódź"), QStringLiteral("Łódź"));
}

// Beyond U+FFFF a character is two UTF-16 halves, and one in eight low halves lies where the
// escaped bytes do: "💩" is U+D83D U+DCA9, which must not be taken for the byte 0xA9.
TEST(FileNames, ACharacterBeyondSixteenBitsIsNoEscapedByte) {
    for (const QByteArray& bytes :
         {QByteArray("\xf0\x9f\x92\xa9"), QByteArray("AB\xf1\xa6\xa2\xa6\xa6\xf1"),
          QByteArray("CAF\xc9\xf0\x9f\x92\x80")})
        EXPECT_EQ(filenames::encode(filenames::decode(bytes)), bytes)
            << bytes.toHex().toStdString();
    // A name that is valid UTF-8 shows as its text.
    EXPECT_EQ(filenames::readable(filenames::decode("\xf0\x9f\x92\xa9 50")),
              QStringLiteral("💩 50"));
    // Once the name holds a byte that is not UTF-8, readable shows every byte as a code-page
    // character, so the emoji's four bytes appear as four characters.
    EXPECT_EQ(filenames::readable(filenames::decode("CAF\xc9\xf0\x9f\x92\xa9")),
              QStringLiteral("CAFÉðŸ’©"));
}

// A path the data folder's code page cannot hold is recorded in the file system's own bytes.
TEST(FileNames, ADataFolderPathIsRecordedAsItsBytesAndReadBackEqual) {
    TempHome home;
    ASSERT_FALSE(home.install().makePrivate());
    for (const QString& path :
         {QStringLiteral("/srv/Łódź/Документы/Data/"), filenames::decode("/srv/CAF\xc9/Data/")}) {
        // Both the UTF-8 path and the one holding a raw 0xC9 byte are written.
        ASSERT_FALSE(writeDataFolderPath(home.install(), path));
        // The path file holds the path's file-system bytes and one CRLF, not code-page text.
        EXPECT_EQ(fileBytes(home.install().pathFile()), filenames::encode(path) + "\r\n");
        EXPECT_EQ(readDataFolderPath(home.install()).value(), path);
    }
}

}  // namespace
