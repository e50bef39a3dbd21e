#pragma once

#include <atomic>
#include <functional>
#include <new>

#include <sys/mman.h>

// A count that forked worker processes share with the test that forked them: of the changes
// they saw through to the end, which the test compares with what the record holds.
class SharedCount {
public:
    SharedCount()
        : count_(static_cast<std::atomic<int>*>(::mmap(nullptr, sizeof(std::atomic<int>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        new (count_) std::atomic<int>(0);
    }
    ~SharedCount() { ::munmap(count_, sizeof(std::atomic<int>)); }
    SharedCount(const SharedCount&) = delete;
    SharedCount& operator=(const SharedCount&) = delete;

    void add() { count_->fetch_add(1); }
    int value() const { return count_->load(); }

private:
    std::atomic<int>* count_;
};

// Runs `work(worker, done)` in `workers` processes at once until they have seen `target` changes
// through, killing one of them at random every few milliseconds and starting another in its
// place. `halfway`, where given, runs once when half the changes are through, in place of a kill
// (a server crashed and started again). The run is measured in changes, not time, so a slow
// machine tests as much as a fast one. Returns how many were killed.
int runWorkersKilledAtRandom(int workers, int target,
                             const std::function<void(int, SharedCount&)>& work,
                             const std::function<void()>& halfway = {});
