#pragma once

#include <QtGlobal>

// The largest file of each kind the program reads whole. Anyone may put anything into the shared
// folder, a sparse file of 40 GB included; such a file is refused by its name and size, never
// read into memory. The limits are far above what the program itself writes.
namespace filelimits {

// A stock file: 4 MB is some 50,000 stock lines of one stock code.
constexpr qint64 kStockFile = qint64(4) << 20;
// The log and one day of its history: 64 MB is some 600,000 records.
constexpr qint64 kLogFile = qint64(64) << 20;

}  // namespace filelimits
