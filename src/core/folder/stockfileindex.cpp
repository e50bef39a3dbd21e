#include "core/folder/stockfileindex.h"

#include "core/folder/stockname.h"
#include "core/sys/filenames.h"
#include "core/sys/filesystem.h"
#include "core/sys/syscalls.h"

#include <sys/stat.h>
#include <chrono>

StockFileIndex::StockFileIndex(QString folder) : folder_(std::move(folder)) {}

// A rebuild under way is waited for: its thread reads the folder's path.
StockFileIndex::~StockFileIndex() {
    if (pending_.valid())
        pending_.wait();
}

std::optional<StockFileIndex::FolderState> StockFileIndex::stateOf(const QString& folder) {
    // Looked at whenever a code is typed, or not when a rebuild is under way, as the scheduler
    // has it: counted, it would move every planned failure.
    const syscalls::Uncounted besideTheUser;
    struct stat st {};
    if (syscalls::stat(filenames::encode(folder), &st) != 0)
        return std::nullopt;
    return FolderState{st.st_mtim.tv_sec, st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

// Runs on the rebuild's own thread: it touches nothing but its arguments and the file system.
StockFileIndex::Built StockFileIndex::build(const QString& folder, FolderState state) {
    const syscalls::Uncounted besideTheUser;
    Built built{state, {}};
    const FileResult<QStringList> names = filesystem::plainFileNames(folder);
    if (!names.ok())
        return Built{};  // an unknown state: the next lookup tries again
    built.names.reserve(names.value().size());
    for (const QString& name : names.value())
        if (!stockname::isSkippedByListings(name))
            built.names.insert(stockname::matchKey(name), name);
    return built;
}

void StockFileIndex::adoptFinished() {
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        current_ = pending_.get();
}

void StockFileIndex::waitForRefresh() {
    if (pending_.valid())
        current_ = pending_.get();
}

QStringList StockFileIndex::find(const QString& name, Refresh refresh) {
    adoptFinished();
    if (refresh == Refresh::WhenChanged && !pending_.valid()) {
        // The state is taken before the listing, so a change during it shows as a change later.
        const std::optional<FolderState> now = stateOf(folder_);
        if (now && *now != current_.state)
            pending_ = std::async(std::launch::async, &StockFileIndex::build, folder_, *now);
    }
    return current_.names.values(stockname::matchKey(name));
}
