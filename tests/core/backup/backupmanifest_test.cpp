#include "core/backup/backupmanifest.h"

#include "core/sys/filenames.h"
#include "core/sys/openfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPlain = QStringLiteral("ABC123");
// A name in the older program's code page: its bytes are no valid UTF-8.
const QString kCodePage = filenames::decode(
    "\x8A\x9A"
    "01");
const QString kInHistory = QStringLiteral("History/2026-12-12");

BackupManifest threeFiles() {
    BackupManifest manifest;
    manifest.setStartedNs(1'797'215'267'658'909'625);
    qint64 n = 1;
    for (const QString& name : {kPlain, kCodePage, kInHistory}) {
        manifest.record(name, {{440, n * 1'000'000'007, 10'969'105 + n, n * 1'000'000'009},
                               {440, n * 2'000'000'011, 11'414'062 + n, n * 2'000'000'017}});
        ++n;
    }
    return manifest;
}

BackupManifest without(const QString& name) {
    const BackupManifest all = threeFiles();
    BackupManifest rest;
    rest.setStartedNs(all.startedNs());
    qint64 n = 1;
    for (const QString& each : {kPlain, kCodePage, kInHistory}) {
        if (each != name)
            rest.record(each, {{440, n * 1'000'000'007, 10'969'105 + n, n * 1'000'000'009},
                               {440, n * 2'000'000'011, 11'414'062 + n, n * 2'000'000'017}});
        ++n;
    }
    return rest;
}

TEST(BackupManifestTest, ReadsBackWhatItWrote) {
    const BackupManifest written = threeFiles();
    EXPECT_EQ(BackupManifest::parse(written.serialize()), written);
}

// The manifest as the next backup reads it from its file.
BackupManifest readBack(const QByteArray& bytes) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral(".manifest")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const FileResult<OpenFolder> opened = OpenFolder::open(folder.path());
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? BackupManifest::read(opened.value(), QStringLiteral(".manifest")).get()
                       : BackupManifest();
}

BackupManifest manyFiles(int count, const QString& first = {}) {
    BackupManifest manifest;
    manifest.setStartedNs(1'797'215'267'658'909'625);
    if (!first.isEmpty())
        manifest.record(first, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    for (qint64 i = 0; i < count; ++i)
        manifest.record(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                        {{440 + i, i * 1'000'000'007, 10'969'105 + i, i * 1'000'000'009},
                         {440 + i, i * 2'000'000'011, 11'414'062 + i, i * 2'000'000'017}});
    return manifest;
}

// A large folder's manifest is read on a thread of its own.
TEST(BackupManifestTest, ReadsBackALargeManifestFromItsFile) {
    const BackupManifest written = manyFiles(6000);
    ASSERT_GT(written.serialize().size(), 512 * 1024);
    EXPECT_EQ(readBack(written.serialize()), written);
    const FileResult<OpenFolder> none = OpenFolder::open(QDir::tempPath());
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(BackupManifest::read(none.value(), QStringLiteral("no such manifest")).get(),
              BackupManifest());
}

// It is read a piece of 64 KiB at a time: a line's end may fall on either side of a piece's end.
TEST(BackupManifestTest, ReadsLinesCutByTheEndOfAPiece) {
    bool endOfPiece = false, startOfPiece = false;
    for (int length = 1; length <= 130; ++length) {
        const BackupManifest written = manyFiles(1000, QString(length, u'A'));
        const QByteArray bytes = written.serialize();
        endOfPiece = endOfPiece || bytes.at(64 * 1024 - 1) == '\n';
        startOfPiece = startOfPiece || bytes.at(64 * 1024) == '\n';
        ASSERT_EQ(readBack(bytes), written) << length;
    }
    EXPECT_TRUE(endOfPiece && startOfPiece);
}

// A line that does not read as the manifest writes it vouches for nothing: its file is compared
// by content. The lines around it still stand.
TEST(BackupManifestTest, DropsOnlyALineThatDoesNotRead) {
    const QByteArray bytes = threeFiles().serialize();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5) << bytes.constData();  // header, three files, the end
    // In the order of the names: the code page's bytes come last.
    const qsizetype at = 3;
    const QByteArray codePageLine = lines[at];
    ASSERT_TRUE(codePageLine.endsWith(" 8a9a3031")) << bytes.constData();
    const struct {
        const char* what;
        QByteArray line;
    } damaged[] = {
        {"a field left out", codePageLine.sliced(codePageLine.indexOf(' ') + 1)},
        {"a field too many", "1 " + codePageLine},
        {"a number past 64 bits", "99999999999999999999" + codePageLine.sliced(3)},
        {"a number with a letter", "44x" + codePageLine.sliced(3)},
        {"a sign alone", "-" + codePageLine.sliced(3)},
        {"two spaces", QByteArray(codePageLine).replace(" ", "  ")},
        {"the name's hex cut by one digit", codePageLine.chopped(1)},
        {"the name's hex with a letter that is no digit", codePageLine.chopped(2) + "3g"},
        {"no name", codePageLine.first(codePageLine.lastIndexOf(' ') + 1)},
        {"cut within the numbers", codePageLine.first(20)},
        {"an empty line", QByteArray()},
    };
    for (const auto& each : damaged) {
        QList<QByteArray> changed = lines;
        changed[at] = each.line;
        EXPECT_EQ(BackupManifest::parse(changed.join('\n')), without(kCodePage)) << each.what;
    }
    // A last line without its end was cut, and what is left of its name may name another file.
    for (const qsizetype cut : {1, 3})
        EXPECT_EQ(BackupManifest::parse(bytes.chopped(cut)), without(kCodePage)) << cut;
}

TEST(BackupManifestTest, AManifestWithoutItsStartVouchesForNothing) {
    const QByteArray bytes = threeFiles().serialize();
    const qsizetype headerEnd = bytes.indexOf('\n');
    for (const QByteArray& header :
         {QByteArray("RADU2-MANIFEST 1 1797215267658909625"), QByteArray("RADU2-MANIFEST 2 "),
          QByteArray("RADU2-MANIFEST 2 17972152x"),
          QByteArray("RADU2-MANIFEST 2 1797215267658909625 ")}) {
        const BackupManifest read = BackupManifest::parse(header + bytes.sliced(headerEnd));
        EXPECT_EQ(read, BackupManifest()) << header.constData();
    }
    EXPECT_EQ(BackupManifest::parse(bytes.first(headerEnd)), BackupManifest());
}

}  // namespace
