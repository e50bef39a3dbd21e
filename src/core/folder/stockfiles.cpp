// The members of DataFolder that find, read and list stock files (see datafolder.h).
#include "core/folder/datafolder.h"

#include "core/folder/stockname.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"
#include "core/text/textformat.h"

#include <sys/stat.h>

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

QStringList DataFolder::findStockFiles(const QString& code) {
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

FileResult<QStringList> DataFolder::readStockLines(const QString& fileName) const {
    FileResult<QByteArray> bytes =
        filesystem::readWholeFile(filePath(fileName), filelimits::kStockFile);
    if (!bytes.ok())
        return bytes.error();
    return readFileFields(bytes.value());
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
