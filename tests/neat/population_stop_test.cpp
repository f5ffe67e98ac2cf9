#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat_test_support.h"

namespace {

std::vector<std::string> genome_texts(const Population& population) {
    std::vector<std::string> texts;
    for (const Organism* organism : population.organisms)
        texts.push_back(neat_test::genome_text(*organism->genome));
    return texts;
}

// The set-up asks before each copy and before each placement into a species. A stop leaves the
// organisms made so far, those placed so far in species, and a population that deletes them all
// (the sanitizer build sees a leak or a double delete); a check that never stops changes nothing.
TEST(PopulationStop, AStopEndsTheSetUpBeforeTheNextCopyOrPlacement) {
    const int size = 8;
    struct Case {
        int checks_before_stop;  // the check answers true from this call on
        std::size_t organisms;
        std::size_t placed;
        bool unfinished;
    };
    const Case cases[] = {
        {0, 0, 0, true},
        {3, 3, 0, true},
        {size, size, 0, true},
        {11, size, 3, true},
        {2 * size, size, size, false},
    };
    evolution_test::use_training_parameters(size);
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    evolution_test::restart_random(1);
    const Population unchecked(start.get(), size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checks_before_stop);
        evolution_test::restart_random(1);
        int checks = 0;
        Population population(start.get(), size, [&] { return checks++ >= c.checks_before_stop; });
        EXPECT_EQ(population.organisms.size(), c.organisms);
        std::size_t placed = 0;
        for (const Organism* organism : population.organisms)
            placed += organism->species != nullptr ? 1 : 0;
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(population.is_unfinished(), c.unfinished);
        if (!c.unfinished) {
            EXPECT_EQ(genome_texts(population), genome_texts(unchecked));
        }
    }
}

}  // namespace
