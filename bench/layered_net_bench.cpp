// Costs of the layered network: its evaluation runs once per physics step of the layered-network
// build, its breeding once per generation.
#include <benchmark/benchmark.h>

#include <iostream>
#include <list>
#include <vector>

#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"
#include "neat/neat_random.h"

namespace {

void BM_LayeredNetEvaluate(benchmark::State& state) {
    seed_random(1);
    LayeredNet net(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    std::vector<float> inputs(NET_NUM_INPUTS, 0.5f);
    std::vector<float> outputs(NET_NUM_OUTPUTS);
    for (auto _ : state) {
        net.evaluate(inputs.data(), outputs.data());
        benchmark::DoNotOptimize(outputs.data());
        inputs[0] = outputs[0];
    }
}
BENCHMARK(BM_LayeredNetEvaluate);

void BM_LayeredNetConstruct(benchmark::State& state) {
    seed_random(1);
    for (auto _ : state) {
        LayeredNet net(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
        benchmark::DoNotOptimize(&net);
    }
}
BENCHMARK(BM_LayeredNetConstruct);

// One generation's sort, print, deletion and refill of a population of the given size.
void BM_ReproduceNets(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    seed_random(1);
    std::list<LayeredNet*> nets;
    createNetPopulation(nets, size);
    std::streambuf* previous = std::cout.rdbuf(nullptr);
    int generation = 0;
    for (auto _ : state) {
        int i = 0;
        for (LayeredNet* net : nets) {
            net->setScore((i++ * 37 + generation) % size);
        }
        reproduceNets(nets, size);
        ++generation;
    }
    std::cout.rdbuf(previous);
    std::cout.clear();
    destroyNetPopulation(nets);
}
BENCHMARK(BM_ReproduceNets)->Arg(64)->Arg(1000);

}  // namespace
