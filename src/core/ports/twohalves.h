#pragma once

#include <QtGlobal>

#include <future>
#include <type_traits>
#include <vector>

// Runs `work(begin, end)` over the items [0, count): at or above `worthAThread` items in two
// halves at once, the later half on a thread of its own, below it in one piece. The results come
// back in the items' order, so a caller that joins them keeps that order. `work` is called from
// two threads at once and must only read what they share.
template <class Work>
auto inTwoHalves(qsizetype count, qsizetype worthAThread, const Work& work)
    -> std::vector<std::invoke_result_t<const Work&, qsizetype, qsizetype>> {
    using Result = std::invoke_result_t<const Work&, qsizetype, qsizetype>;
    std::vector<Result> results;
    if (count < worthAThread) {
        results.push_back(work(0, count));
        return results;
    }
    const qsizetype half = count / 2;
    // Where no thread can be had, the later half is worked on after the first.
    auto laterHalf = std::async(std::launch::async | std::launch::deferred,
                                [&work, half, count] { return work(half, count); });
    results.push_back(work(0, half));
    results.push_back(laterHalf.get());
    return results;
}
