// The road of a start-genome file into a training: the training driver's checked reader, then
// what every run does with a genome it accepted: a population of copies, networks driven with
// sensor values, and a few epochs. A file the reader accepts must never break the engine.
#include <cmath>
#include <cstdint>

#include "common/BrainShape.h"
#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Node.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "tests/fuzz/fuzz_support.h"
#include "training/TrainingFiles.h"

namespace {

constexpr int kPopulationSize = 8;
constexpr int kGenerations = 3;

// The values of a usual parameter file, structural mutation included.
void set_training_parameters() {
    reset_neat_parameters();
    trait_mutation_threshold = 0.5;
    trait_mutation_power = 1.0;
    weight_mutation_power = 2.5;
    disjoint_coeff = 1.0;
    excess_coeff = 1.0;
    weight_diff_coeff = 0.4;
    compat_thresh = 2.0;
    youth_boost = 1.1;
    survival_fraction = 0.2;
    p_mutate_only = 0.25;
    p_mutate_random_trait = 0.1;
    p_mutate_link_trait = 0.1;
    p_mutate_node_trait = 0.1;
    p_mutate_link_weights = 0.9;
    p_toggle_enable = 0.05;
    p_reenable = 0.05;
    p_add_node = 0.1;
    p_add_link = 0.2;
    p_interspecies_mate = 0.01;
    p_mate_uniform = 0.6;
    p_mate_average = 0.4;
    p_mate_only = 0.2;
    p_recurrent_only = 0.1;
    pop_size = kPopulationSize;
    stagnation_age = 15;
    add_link_tries = 20;
    reserved_param_31 = 1000;
    babies_stolen = 2;
    run_count = 1;
}

// Drives each organism's network once, as one physics step does, and scores it by its outputs.
void evaluate(Population& population) {
    const double sensors[brain::NUM_INPUTS] = {0.1, -0.2, 0.3,  -0.4, 0.5,  -0.6, 0.7, -0.8,
                                               0.9, -1.0, 0.25, 0.5,  0.75, 1.0,  1.0};
    for (Organism* organism : population.organisms) {
        double fitness = 1.0;
        if (organism->network) {
            organism->network->load_sensor_values(sensors);
            organism->network->activate();
            for (const Node* output : organism->network->outputs) {
                if (std::isfinite(output->activation)) {
                    fitness += std::fabs(output->activation);
                }
            }
        }
        organism->fitness = fitness;
    }
}

}  // namespace

int fuzz_start_genome(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch_file("tarvo_start_genes", data, size);
    Genome* start = TrainingFiles::readStartGenome(path, "genes/tarvo_start_genes");
    if (!start) {
        return 0;
    }
    set_training_parameters();
    seed_random(1);
    Population population(start, kPopulationSize);
    delete start;
    population.verify();
    for (int generation = 0; generation < kGenerations; ++generation) {
        evaluate(population);
        population.epoch(generation);
    }
    return 0;
}
