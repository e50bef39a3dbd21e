#pragma once

#include <atomic>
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
