/*
 * Runs small evolutions with the NEAT population and checks that fitness rises, that the structure
 * grows, and that runs can be repeated exactly. Each run sets the training parameters and reseeds
 * both generators first. Starting from a fully connected genome with two inputs, a bias and two
 * outputs, it alternates scoring every organism against fixed targets with one epoch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat_test_support.h"

namespace {

using evolution_test::holds_invariants;
using evolution_test::ScratchFile;

double best_fitness(const Population& population) {
    // Starting from 0 is enough, because target_fitness never returns a negative value.
    double best = 0.0;
    for (const Organism* organism : population.organisms)
        best = std::max(best, organism->fitness);
    return best;
}

// Evolves a population of networks towards fixed outputs for fixed inputs and writes its
// genomes after the last epoch.
std::string evolve(unsigned int seed, int epochs, const ScratchFile& file) {
    evolution_test::use_training_parameters(60);
    evolution_test::restart_random(seed);
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    // The capture keeps the population's console output out of the test log for the whole run.
    neat_test::CoutCapture quiet;
    Population population(start.get(), 60);
    for (int generation = 1; generation <= epochs; ++generation) {
        evolution_test::score(population);
        population.epoch(generation);
    }
    population.write_genomes(file.path());
    return neat_test::file_contents(file.path());
}

TEST(Evolution, APopulationImprovesOverThirtyFiveEpochsAndKeepsItsShape) {
    const int size = 120;
    evolution_test::use_training_parameters(size);
    evolution_test::restart_random(1);
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    neat_test::CoutCapture quiet;
    Population population(start.get(), size);
    double first_best = 0.0;
    double last_best = 0.0;
    std::size_t most_species = 0;
    for (int generation = 1; generation <= 35; ++generation) {
        evolution_test::score(population);
        const double best = best_fitness(population);
        if (generation == 1)
            first_best = best;
        // This is read before the epoch replaces the organisms, so it is the best fitness of the
        // last scored generation.
        last_best = best;
        population.epoch(generation);
        ASSERT_EQ(population.organisms.size(), static_cast<std::size_t>(size)) << generation;
        ASSERT_TRUE(holds_invariants(population)) << generation;
        // After each epoch the innovation list must be cleared again.
        ASSERT_TRUE(population.innovations.empty());
        most_species = std::max(most_species, population.species.size());
    }
    EXPECT_GT(last_best, first_best);
    // target_fitness gives at most 16, so above 14 means the outputs come close to the targets.
    EXPECT_GT(last_best, 14.0) << "started at " << first_best;
    EXPECT_GE(population.record_fitness, last_best);
    // Structure grew and the population split into species on the way.
    EXPECT_GT(population.cur_innovation, 7.0);
    EXPECT_GT(most_species, 1u);
}

TEST(Evolution, TheSameSeedAndFitnessGiveTheSamePopulation) {
    ScratchFile first("first");
    ScratchFile second("second");
    ScratchFile other("other");
    const std::string a = evolve(1, 12, first);
    const std::string b = evolve(1, 12, second);
    const std::string c = evolve(2, 12, other);
    // Without this check, two empty files would make the equality below pass trivially.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
