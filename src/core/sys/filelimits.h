#pragma once

#include <QtGlobal>

// The most the program reads of each kind of file. Anyone may put anything in the data folder,
// a sparse file of many gigabytes included: a file is never read whole on trust of its size, and
// one above its limit is refused by name and size instead. Each limit leaves room many times over
// for what the program itself writes into such a file.
struct FileLimit {
    qint64 bytes;
    const char* what;  // how the refusal names the kind of file: "more than <what> can"
};

namespace filelimits {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// Some 48,000 stock lines of one code.
inline constexpr FileLimit kStockFile{4 * kMiB, "a stock file"};
// Some 600,000 records: far more than a warehouse makes in a day.
inline constexpr FileLimit kLog{64 * kMiB, "the log"};
inline constexpr FileLimit kHistoryDay{64 * kMiB, "a history day"};
inline constexpr FileLimit kSettingsFile{64 * kKiB, "a settings file"};
// A stock take in progress: some hundred bytes for each of up to hundreds of thousands of lines.
inline constexpr FileLimit kStockTakeFile{64 * kMiB, "the stock take in progress"};
// A stock file's new content and its record, or the records of a cleared log and what stays in
// it, with the record's own lines.
inline constexpr FileLimit kRedoRecord{kStockFile.bytes + 2 * kLog.bytes + 64 * kKiB,
                                       "a redo record"};
inline constexpr FileLimit kBackupManifest{256 * kMiB, "the backup manifest"};
// One short line for each generation of older copies kept: at most a thousand are.
inline constexpr FileLimit kGenerationRecord{1 * kMiB, "the record of older copies"};
inline constexpr FileLimit kHelpText{4 * kMiB, "the help text"};
// The system's table of mounts, which reports no size of its own.
inline constexpr FileLimit kMountTable{16 * kMiB, "the table of mounts"};
// The product picture shown in the main window: an uncompressed bitmap of a few hundred pixels.
inline constexpr FileLimit kPicture{16 * kMiB, "the product picture"};

}  // namespace filelimits
