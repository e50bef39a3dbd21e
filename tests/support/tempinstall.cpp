/*
 * Gives each test a private home by pointing the configuration and home environment variables into
 * a temporary folder. InstallFolder::standard() therefore resolves inside it. setUp fills that
 * install folder as a finished set-up would. The free helpers read and write files by the
 * program's path encoding and list folder entries.
 */
#include "support/tempinstall.h"

#include "core/folder/datafoldersetup.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>
#include <iterator>

TempHome::TempHome() {
    // dir_ is already made at this point, so path() names a folder inside it; the variables are
    // process-wide and are not put back when the home is destroyed.
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
    qputenv("HOME", dir_.path().toLocal8Bit());
    // Unset so the documents folder is found from HOME rather than from the outer environment.
    qunsetenv("XDG_DOCUMENTS_DIR");
}

QString TempHome::path(const QString& relative) const {
    // An empty relative path gives the temporary folder itself.
    return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
}

InstallFolder TempHome::install() const {
    return InstallFolder::standard();
}

void TempHome::setUp(const QString& folder, const QStringList& siteLines) {
    const InstallFolder folderOfSettings = install();
    // Each step asserts, so the first failure returns from setUp and leaves the later files
    // unwritten.
    ASSERT_FALSE(filesystem::makeFolderPath(folderOfSettings.path()));
    ASSERT_FALSE(filesystem::makeFolderPath(folder));
    const FileResult<QString> data = createDataFolder(folder);
    ASSERT_TRUE(data.ok());
    // The path file holds the data folder path that createDataFolder returned, as one CRLF line.
    writeBytes(folderOfSettings.pathFile(), crlfLines({data.value()}));
    writeBytes(folderOfSettings.siteFile(), crlfLines(siteLines));
}

QByteArray fileBytes(const QString& path) {
    std::ifstream file(filenames::encode(path).toStdString(), std::ios::binary);
    if (!file)
        ADD_FAILURE() << "cannot read " << path.toStdString();
    // A file that cannot be opened yields empty bytes after the failure is recorded.
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    std::ofstream file(filenames::encode(path).toStdString(), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(file) << path.toStdString();
    // The flush is checked too, so a write the stream only buffered still fails the test.
    ASSERT_TRUE(file.write(bytes.constData(), bytes.size()).flush()) << path.toStdString();
}

QStringList folderEntries(const QString& folder) {
    // Dot entries are excluded and names are sorted.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
