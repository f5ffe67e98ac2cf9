// What a writing thread pays, under the log's lock, to queue a line for the window: while the
// window keeps up (a batch taken now and then) and while it does not (the oldest lines dropped).
// "longest_push_ms" is the longest single push, the longest a writer can hold the lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/LogLimits.h"
#include "app/LogQueue.h"

namespace {

// An alert line of the size the engine writes.
const std::string kLine =
    " [Link (12, 17) INNOV (27, -0.883411) Weight -0.883411 Link's trait_id 1]\n";

void pushLines(benchmark::State& state, bool windowKeepsUp) {
    const LogLimits limits;
    LogQueue queue(limits.kept);
    double longest = 0.0;
    std::size_t pushed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        queue.push(kLine.data(), kLine.size());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        // About the share of lines a window takes per batch at the flood's pace.
        if (windowKeepsUp && ++pushed % 900 == 0) {
            benchmark::DoNotOptimize(queue.take(limits.batch));
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLine.size()));
    state.counters["longest_push_ms"] = longest;
}

void BM_LogQueuePushWhileTheWindowKeepsUp(benchmark::State& state) {
    pushLines(state, true);
}

void BM_LogQueuePushWhileTheWindowIsBusy(benchmark::State& state) {
    pushLines(state, false);
}

}  // namespace

// Enough lines to fill the queue several times over.
BENCHMARK(BM_LogQueuePushWhileTheWindowKeepsUp)->Iterations(2000000);
BENCHMARK(BM_LogQueuePushWhileTheWindowIsBusy)->Iterations(2000000);
