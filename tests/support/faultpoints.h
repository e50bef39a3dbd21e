#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

// Runs an operation on the data folder in a child process once for each of its file operations
// failing in turn (or killing the child there), and checks what the next writer finds.

struct FaultMode {
    const char* name;
    int error;
    bool kill;
};

// What became of one run of an operation in a child process whose file operation number
// `failAt` failed (or killed it).
struct FaultedRun {
    enum class Outcome { Succeeded, Failed, Killed } outcome;
    bool reachedThePoint;  // false once the operation has fewer file operations than `failAt`
};

FaultedRun runWithFaultAt(long failAt, const FaultMode& mode,
                          const std::function<bool()>& operation);

inline const auto kFaultModes =
    ::testing::Values(FaultMode{"IoError", EIO, false}, FaultMode{"DiskFull", ENOSPC, false},
                      // a network share's handle gone stale under a look at a size
                      FaultMode{"StaleHandle", ESTALE, false}, FaultMode{"Killed", 0, true});

inline std::string faultModeName(const ::testing::TestParamInfo<FaultMode>& info) {
    return std::string(info.param.name);
}

struct FilePointRun {
    std::function<void(const QString& data)> prepare;
    std::function<bool(const QString& data)> operation;  // in the child: whether it succeeded
    std::function<void(const QString& data, const FaultedRun& run, long point)> check;
};

// Runs the operation on a fresh data folder once for each of its file operations failing in
// turn, until it runs past every point, and checks the folder the next writer finds after each
// run. Returns how many points there were.
int atEveryFilePoint(const FaultMode& mode, const FilePointRun& steps);
