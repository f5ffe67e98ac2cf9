// Genomes, organisms and parameter sets for the tests of mutation, mating, species and populations.
#ifndef TARVO_TESTS_NEAT_EVOLUTION_TEST_SUPPORT_H
#define TARVO_TESTS_NEAT_EVOLUTION_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "neat/random_gaussian.h"

namespace evolution_test {

// Parameters of a plausible training; tests change what they exercise.
inline void use_training_parameters(int population_size) {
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
    p_toggle_enable = 0.01;
    p_reenable = 0.005;
    p_add_node = 0.03;
    p_add_link = 0.08;
    p_interspecies_mate = 0.001;
    p_mate_uniform = 0.6;
    p_mate_average = 0.4;
    p_mate_single_point = 0.0;
    p_mate_only = 0.2;
    p_recurrent_only = 0.0;
    pop_size = population_size;
    stagnation_age = 15;
    add_link_tries = 20;
    babies_stolen = 0;
}

inline void restart_random(unsigned int seed) {
    seed_random(seed);
    reset_random_gaussian();
}

// sensors - 1 input sensors and a bias (ids 1..sensors), then the outputs, every sensor linked to
// every output with weight 0, innovation numbers from first_innovation on, one trait (id 1).
inline Genome* fully_connected(int id, int sensors, int outputs, double first_innovation = 1.0) {
    std::vector<Trait*> traits{new Trait(1, 0.1, 0.2, 0, 0, 0, 0, 0, 0)};
    std::vector<Node*> nodes;
    for (int i = 1; i <= sensors; ++i) {
        Node* node = new Node(SENSOR, i, i == sensors ? BIAS : INPUT);
        node->trait = traits[0];
        nodes.push_back(node);
    }
    for (int i = 1; i <= outputs; ++i) {
        Node* node = new Node(NEURON, sensors + i, OUTPUT);
        node->trait = traits[0];
        nodes.push_back(node);
    }
    std::vector<Gene*> genes;
    double innovation = first_innovation;
    for (int o = 0; o < outputs; ++o) {
        for (int s = 0; s < sensors; ++s) {
            genes.push_back(
                new Gene(traits[0], 0.0, nodes[s], nodes[sensors + o], false, innovation, 0.0));
            innovation += 1.0;
        }
    }
    return new Genome(id, traits, nodes, genes);
}

inline std::unique_ptr<Genome> parse(const std::string& text) {
    std::istringstream in(text);
    std::string keyword;
    int id = 0;
    in >> keyword >> id;
    return std::make_unique<Genome>(id, in);
}

// The genome file text, without the genome's id lines, for comparing copies.
inline std::string body(Genome& genome) {
    std::ostringstream out;
    genome.write(out);
    std::string text = out.str();
    const std::size_t first = text.find('\n') + 1;
    const std::size_t last = text.rfind("genomeend");
    return text.substr(first, last - first);
}

inline std::vector<double> innovations_of(const Genome& genome) {
    std::vector<double> numbers;
    for (const Gene* gene : genome.genes)
        numbers.push_back(gene->innovation_number);
    return numbers;
}

// How many values of the generator the call consumed, starting from seed.
inline int draws_made(unsigned int seed, const std::function<void()>& call) {
    seed_random(seed);
    call();
    const int a = random_int();
    const int b = random_int();
    const int c = random_int();
    seed_random(seed);
    for (int k = 0; k < 100000; ++k) {
        const int x = random_int();
        if (x != a)
            continue;
        // Check the two values after it as well, so that a repeated value cannot fool the count.
        const int y = random_int();
        const int z = random_int();
        if (y == b && z == c)
            return k;
        seed_random(seed);
        for (int skip = 0; skip <= k; ++skip)
            random_int();
    }
    return -1;
}

// Every organism in exactly one species, which it names; `organisms` species by species in the
// order of `species`; genome ids 0..N-1 in that order; no empty species.
inline ::testing::AssertionResult holds_invariants(const Population& population) {
    std::set<const Organism*> seen;
    std::size_t index = 0;
    for (const Species* s : population.species) {
        if (s->organisms.empty()) {
            return ::testing::AssertionFailure() << "species " << s->species_id << " is empty";
        }
        for (const Organism* organism : s->organisms) {
            if (organism->species != s) {
                return ::testing::AssertionFailure()
                       << "organism " << index << " names another species";
            }
            if (!seen.insert(organism).second) {
                return ::testing::AssertionFailure() << "organism in two places";
            }
            if (index >= population.organisms.size() || population.organisms[index] != organism) {
                return ::testing::AssertionFailure()
                       << "organisms not in species order at " << index;
            }
            if (organism->genome->genome_id != static_cast<int>(index)) {
                return ::testing::AssertionFailure()
                       << "genome id " << organism->genome->genome_id << " at " << index;
            }
            ++index;
        }
    }
    if (index != population.organisms.size()) {
        return ::testing::AssertionFailure()
               << population.organisms.size() - index << " organisms in no species";
    }
    return ::testing::AssertionSuccess();
}

// A file name of its own for each test process, removed when the object goes.
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& name)
        : path_(::testing::TempDir() + "evolution_" + std::to_string(::getpid()) + "_" + name) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

// The outputs of the organism's network for fixed inputs (two inputs and the bias), scored by
// closeness to fixed targets: at most 16.
inline double target_fitness(Organism& organism) {
    static const double inputs[] = {0.5, -0.5, 1.0};
    static const double targets[] = {0.6, -0.4};
    Network* network = organism.network;
    network->load_sensor_values(inputs);
    network->activate();
    double error = 0.0;
    for (std::size_t i = 0; i < network->outputs.size() && i < 2; ++i) {
        const double d = network->outputs[i]->activation - targets[i];
        error += d * d;
    }
    return 16.0 / (1.0 + 10.0 * error);
}

inline void score(Population& population) {
    for (Organism* organism : population.organisms)
        organism->fitness = target_fitness(*organism);
}

}  // namespace evolution_test

#endif
