// Wall time of one 64-organism generation (the first of the default training) evaluated three
// ways, in interleaved repetitions within one run:
//
//   serial      the plain loop over StandingFitnessFunction::evaluate on the calling thread: how a
//               generation was evaluated before it was spread over the cores
//   one_thread  evaluatePopulation with one thread in all
//   all_cores   evaluatePopulation with one thread per core the process may use
//
// Counters (medians over the repetitions): serial_ms, one_thread_ms, all_cores_ms,
// speedup = one_thread_ms / all_cores_ms, one_thread_vs_serial_pct (how much slower the one-thread
// path is than the plain loop), and threads. The repetitions are the benchmark's argument:
//
//   tarvo_bench --benchmark_filter=BM_Generation
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/first_generation.h"
#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "training/EvaluationTeam.h"
#include "training/StandingFitnessFunction.h"

namespace {

constexpr int kPopulationSize = 64;

using Evaluation = std::function<void(StandingFitnessFunction&, Population&)>;

struct Way {
    const char* name;
    int threads;
    Evaluation evaluate;
    std::vector<double> milliseconds;
    std::vector<double> scores;
};

void plainLoop(StandingFitnessFunction& fitness, Population& population) {
    for (Organism* organism : population.organisms) {
        if (fitness.evaluate(organism)) {
            break;
        }
    }
}

void parallel(StandingFitnessFunction& fitness, Population& population) {
    fitness.evaluatePopulation(&population);
}

// The worlds and threads are made before the clock starts, as a training makes them once.
void measure(Way& way, Population& population) {
    StandingFitnessFunction fitness(way.threads);
    const auto start = std::chrono::steady_clock::now();
    way.evaluate(fitness, population);
    const auto end = std::chrono::steady_clock::now();
    way.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    way.scores.clear();
    for (const Organism* organism : population.organisms) {
        way.scores.push_back(organism->fitness);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void BM_GenerationOnOneThreadAndAllCores(benchmark::State& state) {
    const int repetitions = static_cast<int>(state.range(0));
    const int cores = EvaluationTeam::machineThreads();
    auto population = defaultFirstGeneration(kPopulationSize);
    std::vector<Way> ways = {{"serial", 1, plainLoop, {}, {}},
                             {"one_thread", 1, parallel, {}, {}},
                             {"all_cores", cores, parallel, {}, {}}};
    for (auto _ : state) {
        // Each repetition starts with another of the three, so that a slow spell of the shared
        // machine falls on all of them alike.
        for (int r = 0; r < repetitions; ++r) {
            for (size_t k = 0; k < ways.size(); ++k) {
                measure(ways[(r + k) % ways.size()], *population);
            }
        }
    }
    for (const Way& way : ways) {
        if (way.scores != ways.front().scores) {
            state.SkipWithError("the ways gave different scores");
            return;
        }
    }
    const double serial = median(ways[0].milliseconds);
    const double oneThread = median(ways[1].milliseconds);
    const double allCores = median(ways[2].milliseconds);
    state.counters["serial_ms"] = serial;
    state.counters["one_thread_ms"] = oneThread;
    state.counters["all_cores_ms"] = allCores;
    state.counters["speedup"] = oneThread / allCores;
    state.counters["one_thread_vs_serial_pct"] = (oneThread / serial - 1.0) * 100.0;
    state.counters["threads"] = cores;
}
BENCHMARK(BM_GenerationOnOneThreadAndAllCores)
    ->Arg(9)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
