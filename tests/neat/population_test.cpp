/*
 * Tests Population from three starting points: copies of a start genome, a file of genomes or
 * species, and a random set-up. They also cover what an epoch prints, its stagnation and
 * delta-coding rules, stolen babies, the death of the best species, speciation order, file round
 * trips and error reports. Each test starts from use_training_parameters(8) and random seed 1,
 * then sets the global parameters it needs (pop_size, compat_thresh, the mutation and mating
 * probabilities) directly. The fixture's helpers write families of genomes to a scratch file and
 * read them back as a population, run one epoch with its printout captured, and list species sizes
 * in species order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat_test_support.h"

namespace {

using evolution_test::holds_invariants;
using evolution_test::ScratchFile;

class PopulationTest : public ::testing::Test {
  protected:
    // Parameters are set first and the random stream restarted second, so every draw in a test,
    // and every size or outcome that hangs on one, comes from seed 1.
    void SetUp() override {
        evolution_test::use_training_parameters(8);
        evolution_test::restart_random(1);
    }

    // Families of genomes (two sensors, one output) whose innovation numbers never meet, so that
    // each family is one species and its babies stay in it.
    std::unique_ptr<Population> families(int count, int members, const ScratchFile& file) {
        // A foreign father would bring his family's genes into the other family.
        p_interspecies_mate = 0.0;
        // Genome ids run on across families without a gap: three families of four get ids 1 to 12,
        // in file order.
        std::ofstream out(file.path());
        int id = 1;
        for (int family = 0; family < count; ++family) {
            for (int m = 0; m < members; ++m) {
                // The last argument steps by 100 per family (1, 101, 201, ...), which keeps each
                // family's numbers clear of the next one's for genomes this small.
                std::unique_ptr<Genome> genome(
                    evolution_test::fully_connected(id++, 3, 1, 100.0 * family + 1.0));
                genome->write(out);
            }
        }
        // Closing flushes the file before Population opens the same path to read it.
        out.close();
        // Reading a population prints to standard output, which is swallowed here so test logs
        // stay short.
        neat_test::CoutCapture quiet;
        return std::make_unique<Population>(file.path());
    }

    // The whole printout of the epoch is returned so tests can search it for lines in order or
    // check that a line is absent.
    std::string run_epoch(Population& population, int generation = 1) {
        neat_test::CoutCapture capture;
        population.epoch(generation);
        return capture.text();
    }

    // Sizes come out in the order of population.species, so expected vectors must list species in
    // that order.
    static std::vector<std::size_t> sizes(const Population& population) {
        std::vector<std::size_t> result;
        for (const Species* s : population.species)
            result.push_back(s->organisms.size());
        return result;
    }
};

TEST_F(PopulationTest, CopiesOfTheStartGenomeAreNumberedFromOneInOneSpecies) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    Population population(start.get(), 8);
    // The constructor's size argument sets the count of copies, independent of the global
    // pop_size.
    ASSERT_EQ(population.organisms.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const Organism* organism = population.organisms[i];
        EXPECT_EQ(organism->genome->genome_id, i + 1);
        EXPECT_NE(organism->network, nullptr);
        EXPECT_EQ(organism->fitness, 0.0);
        EXPECT_EQ(organism->generation, 1);
    }
    ASSERT_EQ(population.species.size(), 1u);
    EXPECT_EQ(population.species[0]->species_id, 1);
    EXPECT_EQ(population.last_species, 1);
    // Both counters continue from the start genome, so genes and nodes added later do not reuse
    // its numbers.
    EXPECT_EQ(population.cur_node_id, 6);
    EXPECT_EQ(population.cur_innovation, 7.0);
    // The copies' weights were perturbed; the start genome was left alone.
    EXPECT_NE(population.organisms[0]->genome->genes[0]->link->weight, 0.0);
    EXPECT_EQ(start->genes[0]->link->weight, 0.0);
    EXPECT_TRUE(population.verify());
}

TEST_F(PopulationTest, EpochPrintsItsTableInOrderAndRenumbersTheNewGeneration) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    Population population(start.get(), 8);
    evolution_test::score(population);
    const std::string text = run_epoch(population, 4);
    const char* const lines[] = {
        "Number of Species: 1\n",           "compat_thresh: 3\n",
        "Generation 4: overall_average = ", "orig fitness of Species 1 (Size 8): ",
        "NEW POPULATION RECORD FITNESS: ",  "Reproducing...\n",
        "Reproduction Complete\n",          "The best species survived: species 1\n",
        "babies_stolen at end: 0\n",
    };
    // Each search starts where the previous line was found, so a line that is present but printed
    // out of order fails the assertion.
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found;
    }
    // The epoch takes its generation number from the caller, and every new organism is stamped
    // with it.
    EXPECT_EQ(population.generation, 4);
    EXPECT_EQ(population.organisms.size(), 8u);
    EXPECT_TRUE(holds_invariants(population));
    for (const Organism* organism : population.organisms) {
        EXPECT_EQ(organism->generation, 4);
        EXPECT_EQ(organism->fitness, 0.0);
    }
    // The epoch's innovation list is empty afterwards, so the next generation records new
    // structure from scratch.
    EXPECT_TRUE(population.innovations.empty());
}

TEST_F(PopulationTest, WithoutFitnessEverySpeciesKeepsItsSize) {
    ScratchFile file("zero");
    auto population = families(3, 4, file);
    // pop_size is matched to the 12 organisms read, so an epoch with no fitness must hand each
    // species back exactly its own four.
    pop_size = 12;
    ASSERT_EQ(sizes(*population), (std::vector<std::size_t>{4, 4, 4}));
    const std::string text = run_epoch(*population);
    // With every fitness zero the average must print as 0, with no division by a zero total
    // leaking out as nan.
    EXPECT_NE(text.find("overall_average = 0\n"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("Population died!"), std::string::npos);
    EXPECT_EQ(sizes(*population), (std::vector<std::size_t>{4, 4, 4}));
    EXPECT_TRUE(holds_invariants(*population));
}

TEST_F(PopulationTest, DeltaCodingRunsAfterTwentyGenerationsWithoutRecord) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    // pop_size and the constructor both get 101, and the huge threshold keeps all 101 copies in
    // one species.
    pop_size = 101;
    compat_thresh = 1e9;
    Population population(start.get(), 101);
    population.record_fitness = 1000.0;
    // The epoch adds one before it compares: 18 becomes 19 (no delta coding), and the next epoch's
    // 20 triggers it.
    population.generations_since_record = 18;
    evolution_test::score(population);
    std::string text = run_epoch(population, 1);
    EXPECT_NE(text.find("19 generations since last population fitness record: 1000\n"),
              std::string::npos);
    EXPECT_EQ(text.find("PERFORMING DELTA CODING"), std::string::npos);
    EXPECT_EQ(population.generations_since_record, 19);

    evolution_test::score(population);
    text = run_epoch(population, 2);
    EXPECT_NE(text.find("20 generations since last population fitness record: 1000\n"),
              std::string::npos);
    // Delta coding splits 101 into half_pop 50 and 101 - 50 = 51, and it resets the count of
    // generations without a record.
    EXPECT_NE(text.find("PERFORMING DELTA CODING\nhalf_pop50 pop_size-halfpop: 51\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(population.generations_since_record, 0);
    // One species: all 101 offspring are clones of its champion.
    EXPECT_EQ(population.organisms.size(), 101u);
    for (const Organism* organism : population.organisms)
        EXPECT_FALSE(organism->mating_baby);
    EXPECT_TRUE(holds_invariants(population));
}

// Delta coding is due once the generations without a record reach the stagnation age + 5; that
// limit lies beyond every count for a stagnation age near the largest int.
TEST_F(PopulationTest, DeltaCodingWaitsForTheStagnationAgePlusFive) {
    // Worked limits: age 15 gives 20, so 18 + 1 waits and 19 + 1 fires. Age -5 gives 0, and
    // kLowest + 5 is still negative, so 0 + 1 fires for both. Age kHighest - 5 gives exactly
    // kHighest, which only kHighest - 1 + 1 reaches. Ages kHighest - 4 and above would pass the
    // largest int, so no count fires.
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    struct Case {
        int stagnation_age;
        int generations_since_record;  // before the epoch, which adds one
        bool delta_coding;
    };
    for (const Case c :
         {Case{15, 18, false}, Case{15, 19, true}, Case{-5, 0, true}, Case{kLowest, 0, true},
          Case{kHighest - 5, kHighest - 2, false}, Case{kHighest - 5, kHighest - 1, true},
          Case{kHighest - 4, kHighest - 1, false}, Case{kHighest - 4, 0, false},
          Case{kHighest, 0, false}, Case{kHighest, kHighest - 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.stagnation_age << " " << c.generations_since_record);
        stagnation_age = c.stagnation_age;
        std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
        compat_thresh = 1e9;
        Population population(start.get(), 8);
        population.record_fitness = 1000.0;
        population.generations_since_record = c.generations_since_record;
        evolution_test::score(population);
        const std::string text = run_epoch(population);
        // With eight organisms delta coding splits them 4 and 4, and its printed header is how the
        // case is told apart.
        EXPECT_EQ(text.find("PERFORMING DELTA CODING\nhalf_pop4 pop_size-halfpop: 4\n") !=
                      std::string::npos,
                  c.delta_coding)
            << text;
        // When delta coding does not fire, the counter simply grows by the one the epoch adds.
        EXPECT_EQ(population.generations_since_record,
                  c.delta_coding ? 0 : c.generations_since_record + 1);
        EXPECT_EQ(population.organisms.size(), 8u);
    }
}

TEST_F(PopulationTest, StolenBabiesGoFromOldWeakSpeciesToTheBest) {
    ScratchFile file("steal");
    auto population = families(4, 8, file);
    // pop_size is matched to the 32 organisms of four families of eight, so the sizes after the
    // epoch must again add up to 32.
    pop_size = 32;
    babies_stolen = 10;
    p_interspecies_mate = 0.0;
    p_add_node = 0.0;
    p_add_link = 0.0;
    // Age 10 makes every species old enough to give up babies, which the young-species test below
    // relies on not being the case there.
    for (Species* s : population->species)
        s->age = 10;
    for (Organism* organism : population->organisms)
        organism->fitness = 1.0;
    const std::string text = run_epoch(*population);

    // Each species earned 8; the last gives 7 and the third 3; the first three get 2, 2 and 1
    // back, the last 3 when its draw allows, and the rest goes to the best.
    EXPECT_NE(text.find("The best superchamp is "), std::string::npos);
    const std::vector<std::size_t> got = sizes(*population);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], 10u);
    EXPECT_EQ(got[2], 6u);
    // Both outcomes add up to 32: 12 + 10 + 6 + 4 when the last species gets its 3 back, and 15 +
    // 10 + 6 + 1 when its draw does not allow it.
    EXPECT_TRUE((got[0] == 12 && got[3] == 4) || (got[0] == 15 && got[3] == 1))
        << got[0] << " " << got[3];
    EXPECT_EQ(population->organisms.size(), 32u);
    EXPECT_TRUE(holds_invariants(*population));
}

// Species keep the age they were read with, so unlike the test above none can be robbed and the
// best superchamp is never announced.
TEST_F(PopulationTest, YoungSpeciesAreNeverRobbed) {
    ScratchFile file("young");
    auto population = families(4, 8, file);
    pop_size = 32;
    babies_stolen = 10;
    p_interspecies_mate = 0.0;
    p_add_node = 0.0;
    p_add_link = 0.0;
    for (Organism* organism : population->organisms)
        organism->fitness = 1.0;
    const std::string text = run_epoch(*population);
    EXPECT_EQ(text.find("The best superchamp is "), std::string::npos);
    EXPECT_EQ(sizes(*population), (std::vector<std::size_t>{8, 8, 8, 8}));
}

TEST_F(PopulationTest, ABestSpeciesLeftWithoutOffspringIsReportedDead) {
    ScratchFile file("died");
    auto population = families(2, 8, file);
    pop_size = 16;
    p_interspecies_mate = 0.0;
    // The first species has the best champion but stagnates, so its share shrinks to nothing.
    Species* stagnant = population->species[0];
    // Thirty epochs with no improvement since age 0 let stagnation cut this species' share to
    // nothing, even though its 200 beats the other's 100.
    stagnant->age = 30;
    stagnant->age_of_last_improvement = 0;
    stagnant->max_fitness_ever = 1000.0;
    population->species[1]->age = 30;
    population->species[1]->age_of_last_improvement = 30;
    for (Organism* organism : stagnant->organisms)
        organism->fitness = 0.0;
    stagnant->organisms[0]->fitness = 200.0;
    for (Organism* organism : population->species[1]->organisms)
        organism->fitness = 100.0;
    const std::string text = run_epoch(*population);
    EXPECT_NE(text.find("ERROR: THE BEST SPECIES DIED!\n"), std::string::npos) << text;
    // Only the second species is left, and it must refill all 16 places.
    ASSERT_EQ(population->species.size(), 1u);
    EXPECT_EQ(population->species[0]->species_id, 2);
    EXPECT_EQ(population->organisms.size(), 16u);
    EXPECT_TRUE(holds_invariants(*population));
}

TEST_F(PopulationTest, NovelSpeciesKeepAgeOneThroughTheirFirstEpoch) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    Population population(start.get(), 8);
    // Every baby is incompatible with everything: each founds a species.
    compat_thresh = 0.0;
    evolution_test::score(population);
    run_epoch(population);
    ASSERT_EQ(population.species.size(), 8u);
    for (const Species* s : population.species) {
        EXPECT_EQ(s->age, 1);
        EXPECT_FALSE(s->novel);
    }
    // The snapshot records each of the eight species as new with one member, even though the
    // species themselves are no longer marked novel.
    population.take_snapshot();
    ASSERT_EQ(population.snapshots.size(), 1u);
    const GenerationSnapshot& snapshot = population.snapshots[0];
    ASSERT_EQ(snapshot.species.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(snapshot.species[i].species_id, population.species[i]->species_id);
        EXPECT_EQ(snapshot.species[i].size, 1);
        EXPECT_TRUE(snapshot.species[i].is_new);
    }
}

// Every organism sits in the first species whose founder (its first organism) is compatible,
// and founders are compatible with no earlier founder: the order of the file decides, also for
// genomes whose genes are not in innovation order.
TEST_F(PopulationTest, SpeciationPutsEachGenomeIntoTheFirstCompatibleSpecies) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 4, 2));
    Population grown(start.get(), 30);
    // Adding nodes and links over five epochs makes the genomes differ enough that the reread
    // population splits into several species.
    p_add_node = 0.4;
    p_add_link = 0.4;
    for (int generation = 1; generation <= 5; ++generation) {
        evolution_test::score(grown);
        run_epoch(grown, generation);
    }
    // Reverse a few gene lists: still valid genomes, no longer in innovation order.
    for (std::size_t i = 0; i < grown.organisms.size(); i += 4) {
        std::vector<Gene*>& genes = grown.organisms[i]->genome->genes;
        std::reverse(genes.begin(), genes.end());
    }
    ScratchFile file("order");
    ASSERT_TRUE(grown.write_genomes(file.path()));
    // The threshold is set before the file is read, so the speciation done while reading uses 2.0,
    // the same value the loop below checks with.
    compat_thresh = 2.0;
    neat_test::CoutCapture quiet;
    Population population(file.path());
    ASSERT_EQ(population.organisms.size(), 30u);
    // For each organism, species are walked in order up to its own: every earlier founder must be
    // incompatible, and its own founder must be compatible unless the organism is that founder.
    for (const Organism* organism : population.organisms) {
        for (const Species* s : population.species) {
            const Genome* founder = s->first_organism()->genome;
            const bool compatible = organism->genome->compatibility_distance(founder) < 2.0;
            if (s == organism->species) {
                EXPECT_TRUE(organism == s->first_organism() || compatible);
                break;
            }
            EXPECT_FALSE(compatible) << "genome " << organism->genome->genome_id;
        }
    }
    // More than one species keeps the check from passing trivially with a single species.
    EXPECT_GT(population.species.size(), 1u);
}

TEST_F(PopulationTest, WrittenGenomesReadBackWithTheLargestCounters) {
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 3, 2));
    Population population(start.get(), 6);
    p_add_node = 0.5;
    for (int generation = 1; generation <= 3; ++generation) {
        evolution_test::score(population);
        run_epoch(population, generation);
    }
    ScratchFile first("written");
    ASSERT_TRUE(population.write_genomes(first.path()));

    neat_test::CoutCapture quiet;
    Population reread(first.path());
    ScratchFile second("rewritten");
    ASSERT_TRUE(reread.write_genomes(second.path()));
    // Writing what was read must give the same bytes, so reading loses nothing that writing keeps.
    EXPECT_EQ(neat_test::file_contents(second.path()), neat_test::file_contents(first.path()));
    int next_node = 0;
    double next_innovation = 0.0;
    for (const Organism* organism : reread.organisms) {
        // The counters after reading must equal the largest next node id and next innovation
        // number over all genomes read.
        next_node = std::max(next_node, organism->genome->next_node_id());
        next_innovation = std::max(next_innovation, organism->genome->next_innovation_number());
    }
    EXPECT_EQ(reread.cur_node_id, next_node);
    EXPECT_EQ(reread.cur_innovation, next_innovation);
    EXPECT_TRUE(reread.verify());
}

TEST_F(PopulationTest, SpeciesFileHoldsEverySpeciesAndReadsBackAsAPopulation) {
    ScratchFile families_file("families");
    auto population = families(2, 3, families_file);
    ScratchFile file("species");
    {
        neat_test::CoutCapture quiet;
        ASSERT_TRUE(population->write_species(file.path()));
    }
    const std::string text = neat_test::file_contents(file.path());
    // The file must open with the first species' header comment, giving size 3, average fitness 0
    // and age 1.
    EXPECT_EQ(text.rfind("\n/* Species #1 : (Size 3) (AF 0) (Age 1)  */\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("/* Species #2 : (Size 3)"), std::string::npos);
    neat_test::CoutCapture echoed;
    Population reread(file.path());
    EXPECT_EQ(reread.organisms.size(), 6u);
    EXPECT_EQ(reread.species.size(), 2u);
    // Reading the species file echoes its comments to standard output, with the comment markers
    // removed.
    EXPECT_NE(echoed.text().find("Species #1 : (Size 3) (AF 0) (Age 1) \n"), std::string::npos);
}

TEST_F(PopulationTest, FileOfCommentsOnlyGivesAnEmptyPopulationThatEpochsSafely) {
    ScratchFile file("comments");
    // The second comment is never closed, yet its word is still echoed and reading ends without
    // organisms.
    std::ofstream(file.path()) << "/* nothing but words */ /* unclosed";
    neat_test::CoutCapture capture;
    Population population(file.path());
    EXPECT_EQ(capture.text(), "nothing but words \nunclosed \n");
    EXPECT_TRUE(population.organisms.empty());
    EXPECT_TRUE(population.species.empty());
    // An epoch over no organisms must still return true and leave the population empty.
    EXPECT_TRUE(population.epoch(1));
    EXPECT_TRUE(population.organisms.empty());
}

TEST_F(PopulationTest, UnreadableAndUnwritableFilesAreReported) {
    testing::internal::CaptureStderr();
    Population missing("/nonexistent/population");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open /nonexistent/population for input\n");
    EXPECT_TRUE(missing.organisms.empty());

    testing::internal::CaptureStderr();
    // Each failed write returns false and prints its own message, hence the message twice.
    EXPECT_FALSE(missing.write_genomes("/nonexistent/out"));
    EXPECT_FALSE(missing.write_species("/nonexistent/out"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open /nonexistent/out for output\nCan't open /nonexistent/out for output\n");
}

TEST_F(PopulationTest, ATruncatedGenomeInAPopulationFileIsLeftOut) {
    ScratchFile file("truncated");
    {
        std::ofstream out(file.path());
        std::unique_ptr<Genome> genome(evolution_test::fully_connected(1, 3, 1));
        genome->write(out);
        // The second genome ends after one node line, with no closing line, so reading must drop
        // it and keep the first.
        out << "genomestart 2\ntrait 1 0 0 0 0 0 0 0 0\nnode 1 1 1 1\n";
    }
    neat_test::CoutCapture quiet;
    testing::internal::CaptureStderr();
    Population population(file.path());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Skipping incomplete genome 2"), std::string::npos) << errors;
    ASSERT_EQ(population.organisms.size(), 1u);
    EXPECT_EQ(population.organisms[0]->genome->genome_id, 1);
}

// Genomes whose numbers leave the counters no room for a new node are left out; the counters
// count on from the genomes that stay.
TEST_F(PopulationTest, GenomesThatLeaveNoRoomToCountOnAreLeftOut) {
    const std::string path = neat_test::data_path("counters_without_room.pop");
    neat_test::CoutCapture quiet;
    testing::internal::CaptureStderr();
    Population population(path.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();

    const std::string in = " in " + path + ": counting on from its last ";
    const std::string innovation_range =
        " would leave -4503599627370496 to 4503599627370496, where adding 1 is exact\n";
    const std::string no_node_id =
        " leaves no id for a new node: the largest int, 2147483647, is never handed out\n";
    // Genomes 2 and 3 leave no node id to hand out, since the largest int is never given, and 5
    // and 7 leave no innovation number where adding 1 is exact. Genomes 1, 4 and 6 are kept.
    EXPECT_EQ(errors, "Skipping genome 2" + in + "node id 2147483647" + no_node_id +
                          "Skipping genome 3" + in + "node id 2147483646" + no_node_id +
                          "Skipping genome 5" + in + "innovation number 1e+20" + innovation_range +
                          "Skipping genome 7" + in + "innovation number 4503599627370494" +
                          innovation_range);
    std::vector<int> kept;
    for (const Organism* organism : population.organisms)
        kept.push_back(organism->genome->genome_id);
    EXPECT_EQ(kept, (std::vector<int>{1, 4, 6}));
    // The counters come only from the kept genomes, so the ones that were skipped cannot push them
    // past their limits.
    EXPECT_EQ(population.cur_node_id, 2147483646);
    EXPECT_EQ(population.cur_innovation, 4503599627370494.0);
}

TEST_F(PopulationTest, RandomPopulationNumbersItsGenomesFromZero) {
    neat_test::CoutCapture capture;
    // The random constructor numbers its genomes from 0, unlike copies of a start genome, which
    // start at 1.
    Population population(5, 3, 2, 2, false, 0.5);
    EXPECT_EQ(capture.text().rfind("Making a random pop\n", 0), 0u);
    EXPECT_NE(capture.text().find("Calling speciate\n"), std::string::npos);
    ASSERT_EQ(population.organisms.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(population.organisms[i]->genome->genome_id, i);
        EXPECT_NE(population.organisms[i]->species, nullptr);
    }
    EXPECT_EQ(population.cur_node_id, 8);
    EXPECT_EQ(population.cur_innovation, 50.0);
}

}  // namespace
