// The members of DataFolder that find, read and list stock files (see datafolder.h).
#include "core/folder/datafolder.h"

#include "core/folder/stockname.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/openfolder.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace {

// Which file stands at a path: two names of one file (its names in two letter cases on a share
// that ignores the case, or hard links) are one file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the plain file at `path`; nothing for anything else, or nothing there. How
// many names are looked at depends on the index, which a thread of its own rebuilds as the
// scheduler has it: counted, these looks would move every planned failure.
std::optional<FileIdentity> plainFileAt(const QString& path) {
    const syscalls::Uncounted asTheIndexHasIt;
    struct stat st {};
    if (syscalls::lstat(filenames::encode(path), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

QStringList DataFolder::findStock(const QString& code) {
    return findStockFiles(code, StockFileIndex::Refresh::WhenChanged);
}

QStringList DataFolder::findStockFiles(const QString& code, StockFileIndex::Refresh refresh) {
    const QString name = stockname::fromCode(code);
    if (!stockname::isSafe(name))
        return {};
    // The likely names first; the index adds those of other letter cases. Nearly always it holds
    // the likely names themselves, which are looked at once.
    QStringList candidates = stockname::likelyFileNames(name);
    for (const QString& indexed : index_.find(name, refresh))
        if (!candidates.contains(indexed))
            candidates.append(indexed);
    QStringList found;
    QList<FileIdentity> seen;
    for (const QString& candidate : candidates) {
        const std::optional<FileIdentity> file = plainFileAt(filePath(candidate));
        if (file && !seen.contains(*file)) {
            seen.append(*file);
            found.append(candidate);
        }
    }
    // In one order whoever looks, so every workstation names them alike.
    found.sort();
    return found;
}

FileResult<QByteArray> DataFolder::readStock(const QString& fileName) {
    FileResult<QByteArray> bytes =
        filesystem::readWholeFile(filePath(fileName), filelimits::kStockFile);
    // Removed since it was found: the code has no lines now.
    if (!bytes.ok() && bytes.error().errorNumber == ENOENT)
        return QByteArray();
    return bytes;
}

namespace {

// The stock files of the folder open at one look: each is opened by name in the folder already
// open and read into the caller's buffer, three calls a file and no copy of its bytes.
class StockFilesAtOneLook : public StockRecord::AllStock {
public:
    StockFilesAtOneLook(OpenFolder folder, QStringList names)
        : folder_(std::move(folder)), names_(std::move(names)) {}

    qsizetype size() const override { return names_.size(); }

    FileResult<qsizetype> readInto(qsizetype index, QByteArray& buffer) const override {
        const FileResult<qsizetype> read =
            folder_.readInto(names_[index], filelimits::kStockFile, buffer);
        if (!read.ok() && read.error().errorNumber == ENOENT)
            return qsizetype(0);
        return read;
    }

private:
    OpenFolder folder_;
    QStringList names_;
};

}  // namespace

FileResult<std::unique_ptr<StockRecord::AllStock>> DataFolder::allStock() {
    FileResult<OpenFolder> data = OpenFolder::open(path_);
    if (!data.ok())
        return data.error();
    FileResult<QStringList> names = data.value().visiblePlainFiles();
    if (!names.ok())
        return names.error();
    names.value().removeIf(stockname::isSkippedByListings);
    return std::unique_ptr<AllStock>(
        new StockFilesAtOneLook(std::move(data).value(), std::move(names).value()));
}

FileResult<int> DataFolder::productLineCount() {
    const FileResult<QStringList> names = listPlainFiles();
    if (!names.ok())
        return names.error();
    return int(names.value().size()) - 2;
}

FileResult<QStringList> DataFolder::listPlainFiles() const {
    return filesystem::plainFileNames(path_);
}

FileResult<QStringList> DataFolder::listStockFiles() const {
    FileResult<QStringList> names = listPlainFiles();
    if (names.ok())
        names.value().removeIf(stockname::isSkippedByListings);
    return names;
}
