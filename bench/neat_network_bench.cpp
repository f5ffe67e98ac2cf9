// Cost of the NEAT network on the per-step path (sensor load and activation), of the genome work
// done once per organism (building the network, duplication, the text format), and of the
// add-link mutation's recurrence test.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/neat_random.h"

namespace {

// A brain-sized random genome: 15 sensors and a bias, 11 outputs, some hidden and recurrent links.
std::unique_ptr<Genome> brain_genome(int hidden) {
    seed_random(7);
    std::streambuf* old = std::cout.rdbuf(nullptr);
    auto genome = std::make_unique<Genome>(1, 16, 11, hidden, hidden, true, 0.3);
    std::cout.rdbuf(old);
    return genome;
}

void BM_NetworkStep(benchmark::State& state) {
    auto genome = brain_genome(static_cast<int>(state.range(0)));
    std::unique_ptr<Network> net(genome->build_phenotype(1));
    double sensors[16] = {};
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i)
            sensors[i] = ((step + i) % 11) * 0.1 - 0.5;
        net->load_sensor_values(sensors);
        benchmark::DoNotOptimize(net->activate());
        benchmark::DoNotOptimize(net->outputs[0]->activation);
        ++step;
    }
    state.counters["genes"] = static_cast<double>(genome->genes.size());
}
BENCHMARK(BM_NetworkStep)->Arg(0)->Arg(10)->Arg(40);

void BM_BuildPhenotype(benchmark::State& state) {
    auto genome = brain_genome(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<Network> net(genome->build_phenotype(1));
        benchmark::DoNotOptimize(net.get());
    }
}
BENCHMARK(BM_BuildPhenotype)->Arg(0)->Arg(40);

void BM_DuplicateGenome(benchmark::State& state) {
    auto genome = brain_genome(10);
    for (auto _ : state) {
        std::unique_ptr<Genome> copy(genome->duplicate(2));
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_DuplicateGenome);

void BM_GenomeWriteAndRead(benchmark::State& state) {
    auto genome = brain_genome(10);
    std::ostringstream out;
    genome->write(out);
    const std::string text = out.str();
    for (auto _ : state) {
        std::ostringstream written;
        genome->write(written);
        std::istringstream in(written.str());
        std::string keyword;
        int id = 0;
        in >> keyword >> id;
        Genome back(id, in);
        benchmark::DoNotOptimize(back.genes.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GenomeWriteAndRead);

// The recurrence test from a node of a ring of hidden nodes towards a node outside it: the walk
// goes round the ring until its bound, the square of the node count, as it does in a start genome
// whose hidden nodes form a loop.
void BM_RecurrenceTestAroundARing(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::vector<Node*> nodes;
    for (int id = 1; id <= size + 1; ++id)
        nodes.push_back(new Node(NEURON, id, id > size ? OUTPUT : HIDDEN));
    for (int i = 0; i < size; ++i)
        nodes[(i + 1) % size]->add_incoming(nodes[i], 1.0);
    Network net({}, {nodes.back()}, nodes, 1);
    const int bound = (size + 1) * (size + 1);
    std::streambuf* old = std::cout.rdbuf(nullptr);
    for (auto _ : state) {
        int visits = 0;
        benchmark::DoNotOptimize(net.is_recurrent(nodes[0], nodes.back(), visits, bound));
        benchmark::DoNotOptimize(visits);
    }
    std::cout.rdbuf(old);
    state.counters["visits"] = bound + 1;
    state.SetItemsProcessed(state.iterations() * (bound + 1));
}
BENCHMARK(BM_RecurrenceTestAroundARing)->Arg(20)->Arg(100)->Arg(400);

}  // namespace
