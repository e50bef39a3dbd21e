/*
 * Runs an operation in a forked child with one numbered file operation planned to fail or kill,
 * and learns the outcome from two bytes sent back through a pipe. atEveryFilePoint repeats this on
 * fresh data folders with the point moved one step further each time, checking what the next
 * writer finds, until a run ends before reaching the point.
 */
#include "support/faultpoints.h"

#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/sys/syscalls.h"
#include "support/tempinstall.h"

#include <sys/wait.h>
#include <unistd.h>

FaultedRun runWithFaultAt(long failAt, const FaultMode& mode,
                          const std::function<bool()>& operation) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        syscalls::planFault({failAt, mode.error, mode.kill});
        const bool ok = operation();
        // The first byte tells success ('o') or failure ('f'); the second whether the planned
        // point was reached ('h') or passed short ('p').
        const char report[2] = {ok ? 'o' : 'f', syscalls::callsSincePlan() >= failAt ? 'h' : 'p'};
        (void)!::write(pipeFds[1], report, 2);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // A child killed at the point writes nothing, so read returns without filling these defaults.
    char report[2] = {'k', 'h'};  // nothing written back: killed at the point
    (void)!::read(pipeFds[0], report, 2);
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return {report[0] == 'o'   ? FaultedRun::Outcome::Succeeded
            : report[0] == 'f' ? FaultedRun::Outcome::Failed
                               : FaultedRun::Outcome::Killed,
            report[1] == 'h'};
}

int atEveryFilePoint(const FaultMode& mode, const FilePointRun& steps) {
    int points = 0;
    for (long failAt = 1;; ++failAt) {
        TempHome home;
        const QString data = createDataFolder(home.path()).value();
        steps.prepare(data);
        const FaultedRun run = runWithFaultAt(failAt, mode, [&] { return steps.operation(data); });
        DataFolder next(data);
        EXPECT_TRUE(next.readLog().ok());  // the next writer completes what was committed
        steps.check(data, run, failAt);
        // The run that ended short of its point is still checked but not counted, so the count is
        // the number of points actually hit.
        if (!run.reachedThePoint || ::testing::Test::HasFatalFailure())
            return points;
        ++points;
    }
}
