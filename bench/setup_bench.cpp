// The set-up of a run from a large start genome: the population of its copies and the check of
// every copy, as the training makes them before its first generation.
//
//   BM_LargeGenomeSetUp/N   a fully connected 15-1000-11 start genome (26,000 genes) into a
//                           population of N; the time per organism shows whether it grows with N
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"

namespace {

constexpr int kSensors = 15;
constexpr int kOutputs = 11;
constexpr int kHidden = 1000;

// Sensors, outputs, then hidden nodes, in id order; every sensor feeds every hidden node and
// every hidden node every output.
std::unique_ptr<Genome> fullyConnectedGenome() {
    Trait* trait = new Trait(1, 0.1, 0, 0, 0, 0, 0, 0, 0);
    std::vector<Node*> nodes;
    for (int id = 1; id <= kSensors + kOutputs + kHidden; ++id) {
        const bool sensor = id <= kSensors;
        Node* node = new Node(sensor ? SENSOR : NEURON, id,
                              sensor                      ? INPUT
                              : id <= kSensors + kOutputs ? OUTPUT
                                                          : HIDDEN);
        node->trait = trait;
        nodes.push_back(node);
    }
    std::vector<Gene*> genes;
    double innovation = 1.0;
    auto join = [&](int in, int out) {
        genes.push_back(
            new Gene(trait, 0.5, nodes[in - 1], nodes[out - 1], false, innovation++, 0.0));
    };
    const int firstHidden = kSensors + kOutputs + 1;
    for (int sensor = 1; sensor <= kSensors; ++sensor) {
        for (int hidden = firstHidden; hidden < firstHidden + kHidden; ++hidden)
            join(sensor, hidden);
    }
    for (int hidden = firstHidden; hidden < firstHidden + kHidden; ++hidden) {
        for (int output = kSensors + 1; output <= kSensors + kOutputs; ++output)
            join(hidden, output);
    }
    return std::make_unique<Genome>(1, std::vector<Trait*>{trait}, std::move(nodes),
                                    std::move(genes));
}

void BM_LargeGenomeSetUp(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::ostringstream quiet;
    std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
    read_neat_parameters(TARVO_BENCH_SOURCE_DIR "/tarvo_params.ne");
    std::cout.rdbuf(out);
    const std::unique_ptr<Genome> genome = fullyConnectedGenome();
    for (auto _ : state) {
        seed_random(1);
        Population population(genome.get(), size);
        benchmark::DoNotOptimize(population.verify());
    }
    state.counters["genes"] = static_cast<double>(genome->genes.size());
    state.counters["organisms_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * size, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LargeGenomeSetUp)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
