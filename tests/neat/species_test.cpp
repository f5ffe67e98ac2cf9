/*
 * Tests Species bookkeeping with organisms built on small fully connected genomes. Most cases
 * cover adjust_fitness: fitness sharing, the stagnation penalty, the youth boost, sorting,
 * champion and elimination marks, and improvement tracking. Others cover how tally_offspring
 * carries fractional offspring, organism removal, fitness summaries, write output and the ordering
 * of species by champion raw fitness. The fixture sets stagnation, youth and survival parameters
 * before each test, and fill adds members with given raw fitness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Species.h"
#include "neat_test_support.h"

namespace {

// A species whose members have the given raw fitness values, in that order.
class SpeciesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        evolution_test::use_training_parameters(100);
        stagnation_age = 15;
        youth_boost = 1.0;
        survival_fraction = 0.2;
    }

    // Each organism gets its own genome id and points at the fixture's species; members keeps
    // insertion order because adjust_fitness reorders species.organisms.
    void fill(const std::vector<double>& fitness) {
        for (double f : fitness) {
            Organism* organism =
                new Organism(0.0, evolution_test::fully_connected(next_id++, 2, 1), 1);
            organism->fitness = f;
            organism->species = &species;
            species.add_organism(organism);
            members.push_back(organism);
        }
    }

    int count_lines(const std::string& text, const std::string& start) {
        int count = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // rfind at position 0 makes this a prefix test.
            if (line.rfind(start, 0) == 0)
                ++count;
        }
        return count;
    }

    Species species{1};
    std::vector<Organism*> members;  // in the order they were added
    int next_id = 1;
};

TEST_F(SpeciesFixture, SurvivalFractionKeepsTheBestAsParentsAndMarksTheRest) {
    // Ten members at fraction 0.2: after sorting best first, indices 0 to 2 stay parents and 3 to
    // 9 are marked eliminate; the best, fitness 10, is champion and first.
    fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    species.adjust_fitness();
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(species.organisms[i]->eliminate, i >= 3) << i;
        EXPECT_EQ(species.organisms[i]->champion, i == 0) << i;
    }
    EXPECT_EQ(species.first_organism(), members[9]);
}

TEST_F(SpeciesFixture, ASingleMemberIsNeverEliminated) {
    // Even a survival fraction of 0 keeps a lone member as champion and parent.
    for (double fraction : {0.0, 0.2, 1.0}) {
        survival_fraction = fraction;
        Species lone(2);
        Organism* organism = new Organism(0.0, evolution_test::fully_connected(1, 2, 1), 1);
        organism->fitness = 3.0;
        lone.add_organism(organism);
        lone.adjust_fitness();
        EXPECT_FALSE(organism->eliminate);
        EXPECT_TRUE(organism->champion);
    }
}

TEST_F(SpeciesFixture, StagnationPenaltyStartsWhenTheStagnationAgeIsReached) {
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    struct Case {
        int stagnation_age;
        int last_improvement;  // of a species aged 20
        bool penalised;
    };
    // Species age 20 and stagnation age 15: last improvement at 6 is penalised, at 7 not. The
    // extreme stagnation ages test the comparison at the int limits, where the lowest ages
    // penalise even a fresh improvement and the highest do not.
    for (const Case c : {Case{15, 6, true}, Case{15, 7, false}, Case{kLowest, 6, true},
                         Case{kLowest + 1, 20, true}, Case{-1, 20, true}, Case{kHighest, 6, false},
                         Case{kHighest, 20, false}}) {
        SCOPED_TRACE(c.stagnation_age);
        stagnation_age = c.stagnation_age;
        Species s(3);
        s.age = 20;
        s.age_of_last_improvement = c.last_improvement;
        s.max_fitness_ever = 100.0;
        for (int i = 0; i < 3; ++i) {
            Organism* organism = new Organism(0.0, evolution_test::fully_connected(i, 2, 1), 1);
            organism->fitness = 6.0;
            s.add_organism(organism);
        }
        neat_test::CoutCapture capture;
        s.adjust_fitness();
        // The penalty cuts raw 6.0 to 0.06 and prints one line per member, then sharing over three
        // members gives 0.02; orig_fitness keeps 6.0.
        EXPECT_EQ(count_lines(capture.text(), "dropped fitness to 0.06"), c.penalised ? 3 : 0);
        EXPECT_DOUBLE_EQ(s.organisms[0]->fitness, (c.penalised ? 0.06 : 6.0) / 3.0);
        EXPECT_EQ(s.organisms[0]->orig_fitness, 6.0);
    }
}

TEST_F(SpeciesFixture, YouthBoostAppliesUpToAgeTen) {
    youth_boost = 2.0;
    // Age 10 still doubles 1.5 to 3.0, age 11 does not; last improvement equals age, so no
    // stagnation penalty interferes.
    for (int age : {10, 11}) {
        Species s(4);
        s.age = age;
        s.age_of_last_improvement = age;
        Organism* organism = new Organism(0.0, evolution_test::fully_connected(1, 2, 1), 1);
        organism->fitness = 1.5;
        s.add_organism(organism);
        s.adjust_fitness();
        EXPECT_EQ(organism->fitness, age == 10 ? 3.0 : 1.5);
    }
}

TEST_F(SpeciesFixture, NegativeAndUnorderedFitnessBecomeASmallShareWhileZeroStaysZero) {
    // Negative and NaN raw fitness become 0.0001 before sharing over four members, zero stays
    // zero, and 8.0 shares to 2.0; orig_fitness keeps the raw -3.0.
    fill({-3.0, 0.0, std::numeric_limits<double>::quiet_NaN(), 8.0});
    species.adjust_fitness();
    EXPECT_EQ(members[0]->fitness, 0.0001 / 4);
    EXPECT_EQ(members[1]->fitness, 0.0);
    EXPECT_EQ(members[2]->fitness, 0.0001 / 4);
    EXPECT_EQ(members[3]->fitness, 2.0);
    EXPECT_EQ(members[0]->orig_fitness, -3.0);
}

TEST_F(SpeciesFixture, EqualSharesKeepTheirOrderAndTheEarlierIsChampion) {
    // The sort keeps ties in insertion order, so the first 5.0 leads and only it is champion.
    fill({2.0, 5.0, 5.0, 1.0});
    species.adjust_fitness();
    EXPECT_EQ(species.organisms,
              (std::vector<Organism*>{members[1], members[2], members[0], members[3]}));
    EXPECT_TRUE(members[1]->champion);
    EXPECT_FALSE(members[2]->champion);
}

TEST_F(SpeciesFixture, OnlyAStrictlyHigherChampionCountsAsImprovement) {
    fill({4.0});
    // Matching max_fitness_ever is not improvement; 4.5 beats 4.0, so the improvement age moves to
    // the current age 7.
    species.age = 7;
    species.max_fitness_ever = 4.0;
    species.age_of_last_improvement = 2;
    species.adjust_fitness();
    EXPECT_EQ(species.age_of_last_improvement, 2);
    members[0]->fitness = 4.5;
    species.adjust_fitness();
    EXPECT_EQ(species.age_of_last_improvement, 7);
    EXPECT_EQ(species.max_fitness_ever, 4.5);
}

TEST_F(SpeciesFixture, TallyCarriesFractionsAcrossMembersAndSpecies) {
    // 0.4 three times totals 1.2: one offspring, with 0.2 returned as skim.
    fill({0, 0, 0});
    for (Organism* organism : members)
        organism->expected_offspring = 0.4;
    const double skim = species.tally_offspring(0.0);
    EXPECT_EQ(species.expected_offspring, 1);
    EXPECT_NEAR(skim, 0.2, 1e-12);

    // A skim of exactly 1.0 is carried on, not converted.
    members[0]->expected_offspring = 0.5;
    members[1]->expected_offspring = 0.5;
    members[2]->expected_offspring = 2.0;
    EXPECT_EQ(species.tally_offspring(0.0), 1.0);
    EXPECT_EQ(species.expected_offspring, 2);
    // The carried skim tips the next species over.
    EXPECT_EQ(species.tally_offspring(0.75), 0.75);
    EXPECT_EQ(species.expected_offspring, 3);
}

TEST_F(SpeciesFixture, RemovingAStrangerAlertsAndChangesNothing) {
    fill({1.0, 2.0});
    Organism stranger(0.0, evolution_test::fully_connected(9, 2, 1), 1);
    neat_test::CoutCapture capture;
    // A stranger leaves the list intact; removing a real member shrinks it, and the test then
    // deletes that organism itself.
    EXPECT_FALSE(species.remove_organism(&stranger));
    EXPECT_EQ(capture.text(), "ALERT: Attempt to remove nonexistent Organism from Species\n");
    EXPECT_EQ(species.organisms.size(), 2u);
    EXPECT_TRUE(species.remove_organism(members[0]));
    delete members[0];
    EXPECT_EQ(species.organisms, (std::vector<Organism*>{members[1]}));
}

TEST_F(SpeciesFixture, FitnessFiguresOfEmptyAndNegativeSpecies) {
    // An empty species gives zeros and no best. With all-negative fitness the maximum stays 0.0,
    // the average is -7/3, and no best is found. Of two equal 3.0s the earlier is best.
    EXPECT_EQ(species.compute_average_fitness(), 0.0);
    EXPECT_EQ(species.compute_max_fitness(), 0.0);
    EXPECT_EQ(species.best_organism(), nullptr);
    fill({-2.0, -1.0, -4.0});
    EXPECT_EQ(species.compute_max_fitness(), 0.0);
    EXPECT_DOUBLE_EQ(species.compute_average_fitness(), -7.0 / 3.0);
    EXPECT_EQ(species.best_organism(), nullptr);
    fill({3.0, 3.0});
    EXPECT_EQ(species.best_organism(), members[3]);
}

TEST_F(SpeciesFixture, WriteGivesTheSpeciesLineAndEachMembersGenome) {
    fill({1.5});
    species.age = 3;
    species.average_fitness = 0.25;
    members[0]->winner = true;
    std::ostringstream out;
    std::string echoed;
    {
        neat_test::CoutCapture capture;
        EXPECT_TRUE(species.write(out));
        echoed = capture.text();
    }
    std::ostringstream genome;
    members[0]->genome->write(genome);
    // write sends the species header, each member's header, a winner line and its genome to the
    // stream, but echoes only the header to cout.
    EXPECT_EQ(out.str(),
              "\n/* Species #1 : (Size 1) (AF 0.25) (Age 3)  */\n\n"
              "\n/* Organism #1 Fitness: 1.5 Error: 0 */\n"
              "/* ##------$ WINNER 1 SPECIES #1 $------## */\n" +
                  genome.str());
    EXPECT_EQ(echoed, "\n/* Species #1 : (Size 1) (AF 0.25) (Age 3)  */\n");
}

TEST_F(SpeciesFixture, SpeciesAreOrderedByTheirChampionsRawFitness) {
    fill({2.0});
    Species other(2);
    Organism* organism = new Organism(0.0, evolution_test::fully_connected(5, 2, 1), 1);
    other.add_organism(organism);
    members[0]->orig_fitness = 2.0;
    organism->orig_fitness = 3.0;
    // The raw fitness of each species' first organism is compared strictly: 3.0 over 2.0 is
    // greater, equal values are not.
    EXPECT_TRUE(species_champion_greater(&other, &species));
    EXPECT_FALSE(species_champion_greater(&species, &other));
    organism->orig_fitness = 2.0;
    EXPECT_FALSE(species_champion_greater(&other, &species));
}

}  // namespace
