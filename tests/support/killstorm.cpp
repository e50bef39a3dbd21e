/*
 * Runs a storm of forked worker processes that share one SharedCount, killing one at random and
 * forking a replacement into its slot until the shared count reaches the target. The parent only
 * sleeps, kills, reaps and restarts; each child runs the given work and then exits. The optional
 * halfway callback takes the place of one kill, once, when half the target is through. When the
 * target is reached, every worker left is killed and reaped.
 */
#include "support/killstorm.h"

#include <QRandomGenerator>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

int runWorkersKilledAtRandom(int workers, int target,
                             const std::function<void(int, SharedCount&)>& work,
                             const std::function<void()>& halfway) {
    SharedCount done;
    // Worker numbers keep rising across replacements, so with 4 workers the first replacement is
    // worker 4, never a reuse of 0 to 3.
    int nextWorker = 0;
    std::vector<pid_t> pids(size_t(workers), 0);
    const auto start = [&](int slot) {
        const int worker = nextWorker++;
        pids[size_t(slot)] = ::fork();
        if (pids[size_t(slot)] == 0) {
            // The child leaves through _exit so that it never returns into the parent's test code
            // and never runs destructors such as SharedCount's unmapping.
            work(worker, done);
            ::_exit(0);
        }
    };
    for (int slot = 0; slot < workers; ++slot)
        start(slot);
    int kills = 0;
    // With no halfway callback, it counts as already run and every round kills.
    bool halfwayRun = !halfway;
    while (done.value() < target) {
        ::usleep(useconds_t(1000 + QRandomGenerator::global()->bounded(20000)));
        if (!halfwayRun && done.value() >= target / 2) {
            halfway();
            halfwayRun = true;
            // That round skips the kill, so the callback replaces one kill rather than adding to
            // them.
            continue;
        }
        const int slot = QRandomGenerator::global()->bounded(workers);
        ::kill(pids[size_t(slot)], SIGKILL);
        ::waitpid(pids[size_t(slot)], nullptr, 0);
        ++kills;
        start(slot);
    }
    for (pid_t pid : pids) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return kills;
}
