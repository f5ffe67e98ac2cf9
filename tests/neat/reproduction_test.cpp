/*
 * Exercises Species::reproduce on a population grown from one fully connected 4-input, 2-output
 * genome. The fixture sets global mutation and mating probabilities and asks one species for a
 * chosen number of offspring. Tests then inspect the babies appended after the original members:
 * whether each was mated or mutated, and whether one is an unmutated champion copy. They also
 * check how superchampion clones and new species come out, and how innovation records are shared.
 * The last two tests check that random_gaussian draws in pairs and that its cached partner can be
 * dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat_test_support.h"

namespace {

using evolution_test::body;

// A population of one species, whose members are copies of a 4-sensor, 2-output genome; every
// mutated copy has its weights changed, so that an unmutated copy is recognisable.
class Reproduction : public ::testing::Test {
  protected:
    // The huge threshold keeps every genome in one species, and each mutation-only baby gets its
    // link weights changed, so only an unmutated copy matches the champion's body; structural and
    // trait mutations are off.
    void SetUp() override {
        evolution_test::use_training_parameters(100);
        evolution_test::restart_random(1);
        compat_thresh = 1e9;
        p_mutate_only = 1.0;
        p_mutate_link_weights = 1.0;
        p_add_node = 0.0;
        p_add_link = 0.0;
        p_mutate_link_trait = 0.0;
        p_mutate_node_trait = 0.0;
    }

    // Every member gets orig_fitness 1.0, and members records the original count so babies() can
    // slice off what reproduce appends.
    void make_population(int size) {
        std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 4, 2));
        population = std::make_unique<Population>(start.get(), size);
        ASSERT_EQ(population->species.size(), 1u);
        species = population->species[0];
        for (Organism* organism : species->organisms)
            organism->orig_fitness = 1.0;
        members = species->organisms.size();
    }

    // The babies made by the last reproduce call, in order.
    std::vector<Organism*> babies() const {
        // Relies on reproduce appending babies after the existing members of this same species.
        return std::vector<Organism*>(species->organisms.begin() + members,
                                      species->organisms.end());
    }

    bool reproduce(int offspring) {
        species->expected_offspring = offspring;
        const std::vector<Species*> sorted{species};
        return species->reproduce(2, population.get(), sorted);
    }

    int copies_of_champion() const {
        int copies = 0;
        const std::string champion = body(*species->first_organism()->genome);
        for (Organism* baby : babies()) {
            if (body(*baby->genome) == champion)
                ++copies;
        }
        return copies;
    }

    std::unique_ptr<Population> population;
    Species* species = nullptr;
    std::size_t members = 0;
};

TEST_F(Reproduction, ASpeciesOfOneOnlyMakesMutatedCopies) {
    // Mating is allowed, yet with one member every baby is a mutated copy, and four offspring are
    // too few to include an unmutated champion copy.
    p_mutate_only = 0.0;
    make_population(1);
    ASSERT_TRUE(reproduce(4));
    ASSERT_EQ(babies().size(), 4u);
    for (Organism* baby : babies()) {
        EXPECT_FALSE(baby->mating_baby);
        EXPECT_EQ(baby->generation, 2);
        EXPECT_EQ(baby->species, species);
        EXPECT_NE(baby->network, nullptr);
    }
    EXPECT_EQ(copies_of_champion(), 0);
}

TEST_F(Reproduction, MoreThanFiveOffspringIncludeOneUnmutatedChampionCopy) {
    struct Case {
        int offspring;
        int copies;
    };
    // Five offspring give no champion copy, while six or twenty give exactly one, and it is the
    // first baby. SetUp is rerun so each case restarts from seed 1.
    for (const Case c : {Case{5, 0}, Case{6, 1}, Case{20, 1}}) {
        SetUp();
        make_population(3);
        reproduce(c.offspring);
        EXPECT_EQ(copies_of_champion(), c.copies) << c.offspring;
        if (c.copies == 1) {
            EXPECT_EQ(body(*babies()[0]->genome), body(*species->organisms[0]->genome));
        }
    }
}

TEST_F(Reproduction, SuperchampionClonesAreMutatedExceptTheLast) {
    make_population(2);
    Organism* champion = species->first_organism();
    // Of three superchampion offspring, the first two are mutated and the last is an exact clone
    // flagged pop_champion_child with high_fitness 5.0; the counter drains to 0.
    champion->superchamp_offspring = 3;
    champion->pop_champion = true;
    champion->orig_fitness = 5.0;
    reproduce(3);
    const std::vector<Organism*> made = babies();
    ASSERT_EQ(made.size(), 3u);
    const std::string original = body(*champion->genome);
    EXPECT_NE(body(*made[0]->genome), original);
    EXPECT_NE(body(*made[1]->genome), original);
    EXPECT_EQ(body(*made[2]->genome), original);
    EXPECT_FALSE(made[1]->pop_champion_child);
    EXPECT_TRUE(made[2]->pop_champion_child);
    EXPECT_EQ(made[2]->high_fitness, 5.0);
    EXPECT_EQ(champion->superchamp_offspring, 0);
    // Without add-link mutation the clones keep the champion's structure.
    for (Organism* baby : made)
        EXPECT_EQ(baby->genome->genes.size(), champion->genome->genes.size());
}

TEST_F(Reproduction, MatingUsesParentsOfThisSpeciesOrAForeignChampion) {
    p_mutate_only = 0.0;
    p_mate_only = 0.0;
    for (double interspecies : {0.0, 1.0}) {
        SetUp();
        // SetUp restores p_mutate_only to 1.0, so it is cleared again; for both interspecies rates
        // every baby must be a mating baby whose genome passes verify.
        p_mutate_only = 0.0;
        p_interspecies_mate = interspecies;
        make_population(4);
        ASSERT_TRUE(reproduce(5));
        for (Organism* baby : babies()) {
            EXPECT_TRUE(baby->mating_baby);
            EXPECT_TRUE(baby->genome->verify());
        }
    }
}

TEST_F(Reproduction, ABabyCompatibleWithNoSpeciesFoundsANovelOne) {
    make_population(2);
    // Lowering the threshold after the population is built makes each of the two babies
    // incompatible with every species, so each founds a new species numbered last+1 and last+2.
    compat_thresh = 0.0;
    const int last = population->last_species;
    reproduce(2);
    ASSERT_EQ(population->species.size(), 3u);
    for (int i = 1; i <= 2; ++i) {
        Species* founded = population->species[i];
        EXPECT_EQ(founded->species_id, last + i);
        EXPECT_TRUE(founded->novel);
        EXPECT_EQ(founded->age, 1);
        ASSERT_EQ(founded->organisms.size(), 1u);
        EXPECT_EQ(founded->organisms[0]->species, founded);
    }
    EXPECT_EQ(population->last_species, last + 2);
}

TEST_F(Reproduction, EmptySpeciesWithOffspringReportsAnError) {
    make_population(1);
    // Species 9 has no members but expects two offspring, so reproduce prints an error and returns
    // false.
    Species empty(9);
    empty.expected_offspring = 2;
    neat_test::CoutCapture capture;
    EXPECT_FALSE(empty.reproduce(1, population.get(), {species}));
    EXPECT_EQ(capture.text(), "ERROR:  ATTEMPT TO REPRODUCE OUT OF EMPTY SPECIES\n");
}

TEST_F(Reproduction, StructuralMutationsOfOneGenerationShareTheirNumbers) {
    p_add_node = 1.0;
    make_population(1);
    // Every baby but the champion's copy splits a gene of the same parent; equal splits get
    // equal numbers.
    reproduce(12);
    // With p_add_node 1.0 and twelve offspring, the first baby is the unmutated champion copy and
    // the other eleven split a gene of the lone parent; repeated splits reuse records, so fewer
    // than 12 innovations exist.
    const std::vector<Organism*> made = babies();
    EXPECT_FALSE(made[0]->structural_mutation_baby);
    for (std::size_t i = 1; i < made.size(); ++i) {
        Organism* baby = made[i];
        ASSERT_TRUE(baby->structural_mutation_baby);
        const Gene* added = baby->genome->genes.back();
        for (const Innovation* record : population->innovations) {
            // The record matching the last gene names, as new_node_id, the node that gene starts
            // from.
            if (record->innovation_number2 == added->innovation_number) {
                EXPECT_EQ(added->link->in_node->node_id, record->new_node_id);
            }
        }
    }
    EXPECT_LT(population->innovations.size(), 12u);
}

TEST(RandomGaussian, PairsShareTheirDrawsAndFollowTheStandardNormal) {
    evolution_test::restart_random(1);
    // From a fresh restart the first deviate pulls more than one draw; the second is served from
    // the cached partner and pulls none.
    EXPECT_GT(evolution_test::draws_made(1, [] { random_gaussian(); }), 1);
    evolution_test::restart_random(1);
    random_gaussian();
    EXPECT_EQ(evolution_test::draws_made(2, [] { random_gaussian(); }), 0);

    evolution_test::restart_random(3);
    const int n = 20000;
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double g = random_gaussian();
        sum += g;
        squares += g * g;
    }
    // Over 20000 samples the mean must lie within 0.03 of 0 and the mean square within 0.05 of 1.
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(squares / n, 1.0, 0.05);
}

TEST(RandomGaussian, ResetForgetsTheCachedDeviate) {
    evolution_test::restart_random(5);
    const double first = random_gaussian();
    const double second = random_gaussian();
    evolution_test::restart_random(5);
    EXPECT_EQ(random_gaussian(), first);
    // Dropping the cached partner forces a new pair from fresh draws, so the next value no longer
    // equals second.
    reset_random_gaussian();
    EXPECT_NE(random_gaussian(), second);
}

}  // namespace
