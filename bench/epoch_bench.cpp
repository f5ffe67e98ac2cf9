// One NEAT epoch for populations of the human's brain: 15 sensors fully connected to 11 outputs.
// The population first evolves a few generations so that it has species and some structure, then
// every iteration scores the organisms (not timed) and runs one epoch (timed).
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <streambuf>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "neat/random_gaussian.h"

namespace {

// The last of these sensors is the bias.
constexpr int kSensors = 15;
constexpr int kOutputs = 11;

// Swallows the epoch's report, so that the terminal is not timed.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Node ids 1 to 15 are the sensors and 16 to 26 the outputs; there are 165 genes, numbered 1 to
// 165, all of weight 0 and all sharing one trait.
Genome* human_start_genome() {
    std::vector<Trait*> traits{new Trait(1, 0, 0, 0, 0, 0, 0, 0, 0)};
    std::vector<Node*> nodes;
    for (int id = 1; id <= kSensors; ++id) {
        nodes.push_back(new Node(SENSOR, id, id == kSensors ? BIAS : INPUT));
    }
    for (int i = 1; i <= kOutputs; ++i)
        nodes.push_back(new Node(NEURON, kSensors + i, OUTPUT));
    std::vector<Gene*> genes;
    double innovation = 1.0;
    for (int o = 0; o < kOutputs; ++o) {
        for (int s = 0; s < kSensors; ++s) {
            genes.push_back(
                new Gene(traits[0], 0.0, nodes[s], nodes[kSensors + o], false, innovation, 0.0));
            innovation += 1.0;
        }
    }
    return new Genome(0, traits, nodes, genes);
}

// Clears every NEAT parameter first, so that values left by an earlier benchmark argument do not
// carry over.
void use_parameters(int size) {
    reset_neat_parameters();
    trait_mutation_threshold = 0.5;
    trait_mutation_power = 1.0;
    weight_mutation_power = 2.5;
    disjoint_coeff = 1.0;
    excess_coeff = 1.0;
    weight_diff_coeff = 0.4;
    compat_thresh = 3.0;
    youth_boost = 1.0;
    survival_fraction = 0.2;
    p_mutate_only = 0.25;
    p_mutate_random_trait = 0.1;
    p_mutate_link_trait = 0.1;
    p_mutate_node_trait = 0.1;
    p_mutate_link_weights = 0.9;
    p_add_node = 0.03;
    p_add_link = 0.05;
    p_interspecies_mate = 0.001;
    p_mate_uniform = 0.6;
    p_mate_average = 0.4;
    p_mate_only = 0.2;
    pop_size = size;
    stagnation_age = 15;
    add_link_tries = 20;
}

// A fitness that depends on the network: how close a few activations come to fixed targets.
void score(Population& population) {
    double inputs[kSensors];
    for (int i = 0; i < kSensors; ++i)
        inputs[i] = (i % 3 - 1) * 0.5;
    for (Organism* organism : population.organisms) {
        Network* network = organism->network;
        network->load_sensor_values(inputs);
        network->activate();
        double error = 0.0;
        for (std::size_t i = 0; i < network->outputs.size(); ++i) {
            // Even outputs aim at -0.5 and odd ones at 0.5.
            const double d = network->outputs[i]->activation - (i % 2 ? 0.5 : -0.5);
            error += d * d;
        }
        // An error of 0 scores 100, and an error of 1 scores 50.
        organism->fitness = 100.0 / (1.0 + error);
    }
}

void BM_Epoch(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    NullBuffer null_buffer;
    // The epoch's printing goes to the null buffer; the console buffer is put back after the loop.
    std::streambuf* const console = std::cout.rdbuf(&null_buffer);

    use_parameters(size);
    // Fixed seeds give every run the same population.
    seed_random(1);
    reset_random_gaussian();
    std::unique_ptr<Genome> start(human_start_genome());
    Population population(start.get(), size);
    int generation = 1;
    // Ten generations that are not timed; the timed epochs go on from generation 11.
    for (; generation <= 10; ++generation) {
        score(population);
        population.epoch(generation);
    }

    double species_total = 0.0;
    for (auto _ : state) {
        // Scoring is left out of the timing, so only population.epoch is measured.
        state.PauseTiming();
        score(population);
        // Species are counted before each epoch, and the total is turned into an average per
        // iteration below.
        species_total += static_cast<double>(population.species.size());
        state.ResumeTiming();
        population.epoch(generation++);
    }
    std::cout.rdbuf(console);

    state.counters["organisms"] = static_cast<double>(population.organisms.size());
    state.counters["species"] = species_total / static_cast<double>(state.iterations());
    // Counts the genes of the first organism alone, as a sample of how much structure has grown.
    state.counters["genes"] =
        static_cast<double>(population.organisms.front()->genome->genes.size());
}

// Population sizes of 64, 256 and 1000, reported in milliseconds.
BENCHMARK(BM_Epoch)->Arg(64)->Arg(256)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
