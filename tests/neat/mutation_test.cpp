/*
 * Tests each genome mutation operator: weight mutation and how many random draws it makes, enable
 * toggling, trait reassignment, splitting a gene into a new node, and adding a link. Seeds are
 * chosen with seed_where so that the operator's first draws fall on a known side of its decision
 * points. The shared InnovationList is filled by add-node and add-link, or seeded by hand with
 * Innovation records, to check that a split or link already made in the generation reuses its
 * numbers. Several tests push the node-id and innovation counters to their edges and expect a
 * printed refusal that leaves the genome, the counters and the list untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "evolution_test_support.h"
#include "neat/Network.h"
#include "neat_test_support.h"

namespace {

using evolution_test::body;
using evolution_test::draws_made;
using evolution_test::fully_connected;
using evolution_test::innovations_of;

// The first seed from 1 on whose first uniform draws satisfy the predicate.
unsigned int seed_where(const std::function<bool()>& predicate) {
    // Loops without bound until a seed fits. The predicate uses up draws, so callers reseed with
    // the returned seed before running the operator.
    for (unsigned int seed = 1;; ++seed) {
        seed_random(seed);
        if (predicate())
            return seed;
    }
}

class Mutation : public ::testing::Test {
  protected:
    void SetUp() override { evolution_test::use_training_parameters(100); }
    // The fixture owns every Innovation in the list. Tests that loop call TearDown and then clear
    // the list, so the next case starts empty without double frees.
    void TearDown() override {
        for (Innovation* innovation : innovations)
            delete innovation;
    }

    InnovationList innovations;
};

// Per gene the weight mutation draws sign, magnitude and choice, plus a threshold draw except for
// the genes past the first 80 per cent of a list of at least ten genes.
TEST_F(Mutation, WeightMutationTreatsOnlyGenesPastEightyPercentOfTenOrMoreAsTail) {
    // mild is a seed whose first draw is at most 0.5, so each case starts from the same generator
    // state.
    const unsigned int mild = seed_where([] { return random_uniform() <= 0.5; });
    struct Case {
        int genes;
        int tail;
    };
    for (const Case c : {Case{9, 0}, Case{10, 1}, Case{20, 3}}) {
        std::unique_ptr<Genome> genome(fully_connected(1, c.genes, 1));
        const int draws = draws_made(
            mild, [&] { genome->mutate_link_weights(1.0, 1.0, Genome::PERTURB_OR_REPLACE); });
        // The tail counts genes whose zero-based index exceeds 0.8 of the count, and only when
        // there are ten or more. For 10 genes that is index 9 alone, giving 1 + 30 + 9 = 40 draws;
        // for 20 it is indices 17 to 19, giving 1 + 60 + 17 = 78.
        EXPECT_EQ(draws, 1 + 3 * c.genes + (c.genes - c.tail)) << c.genes << " genes";
    }
}

TEST_F(Mutation, WeightMutationRecordsEveryWeightAsMutationNumber) {
    std::unique_ptr<Genome> genome(fully_connected(1, 6, 2));
    // Setting 99 first makes a refresh visible even where the weight itself was left alone.
    for (Gene* gene : genome->genes)
        gene->mutation_number = 99.0;
    seed_random(7);
    // Rate 0 leaves most weights alone; their mutation numbers are refreshed all the same.
    genome->mutate_link_weights(1.0, 0.0, Genome::PERTURB_OR_REPLACE);
    for (const Gene* gene : genome->genes)
        EXPECT_EQ(gene->mutation_number, gene->link->weight);
}

TEST_F(Mutation, ReplaceAllGivesEveryWeightAFreshValueWithinPower) {
    std::unique_ptr<Genome> genome(fully_connected(1, 10, 3));
    // With every weight at 100, any weight not replaced would fail the bound of 0.5 below.
    for (Gene* gene : genome->genes)
        gene->link->weight = 100.0;
    seed_random(3);
    genome->mutate_link_weights(0.5, 1.0, Genome::REPLACE_ALL);
    for (const Gene* gene : genome->genes) {
        EXPECT_LT(std::fabs(gene->link->weight), 0.5);
        EXPECT_EQ(gene->mutation_number, gene->link->weight);
    }
}

TEST_F(Mutation, ToggleKeepsTheOnlyEnabledGeneOutOfANodeAndEnablesDisabledGenes) {
    // One gene: it is the only one leaving its node, so it stays enabled.
    auto single = evolution_test::parse(
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 node 1 1 1 1 node 2 1 0 2 "
        "gene 1 1 2 0.5 0 1 0 1 genomeend 1");
    // Toggling never disables the last enabled gene out of a node, on any of five seeds.
    for (unsigned int seed = 1; seed <= 5; ++seed) {
        seed_random(seed);
        single->mutate_toggle_enable(1);
        EXPECT_TRUE(single->genes[0]->enabled);
    }
    single->genes[0]->enabled = false;
    // A disabled gene is enabled by toggling even when it is the only one.
    single->mutate_toggle_enable(1);
    EXPECT_TRUE(single->genes[0]->enabled);

    // Two genes out of node 1: toggling disables the drawn one.
    auto pair = evolution_test::parse(
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 node 1 1 1 1 node 2 1 0 2 node 3 1 0 2 "
        "gene 1 1 2 0.5 0 1 0 1 gene 1 1 3 0.5 0 2 0 1 genomeend 1");
    pair->mutate_toggle_enable(1);
    EXPECT_EQ(pair->count_enabled_genes(), 1);
}

TEST_F(Mutation, ReenableEnablesOnlyTheFirstDisabledGene) {
    std::unique_ptr<Genome> genome(fully_connected(1, 4, 1));
    genome->genes[1]->enabled = false;
    genome->genes[3]->enabled = false;
    // Of the disabled genes at positions 1 and 3, only position 1 is enabled, leaving 3 of 4 genes
    // enabled.
    genome->mutate_reenable();
    EXPECT_TRUE(genome->genes[1]->enabled);
    EXPECT_FALSE(genome->genes[3]->enabled);
    EXPECT_EQ(genome->count_enabled_genes(), 3);
}

TEST_F(Mutation, TraitMutationsAttachTraitsOfTheGenome) {
    auto genome = evolution_test::parse(
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 trait 2 1 1 1 1 1 1 1 1 trait 3 2 2 2 2 2 2 2 2 "
        "node 1 0 1 1 node 2 0 1 3 node 3 0 0 2 gene 0 1 3 0.5 0 1 0 1 gene 0 2 3 0.5 0 2 0 1 "
        "genomeend 1");
    // The nodes and genes start with trait 0, meaning none. With seed 11 and 20 tries each, every
    // one of them must end up with one of the genome's three traits.
    const std::set<const Trait*> own(genome->traits.begin(), genome->traits.end());
    seed_random(11);
    genome->mutate_link_trait(20);
    genome->mutate_node_trait(20);
    for (const Gene* gene : genome->genes)
        EXPECT_TRUE(own.count(gene->link->trait));
    for (const Node* node : genome->nodes)
        EXPECT_TRUE(own.count(node->trait));
}

TEST_F(Mutation, AddNodeSplitsAGeneIntoTwoAndRecordsTheInnovation) {
    std::unique_ptr<Genome> genome(fully_connected(1, 3, 1));
    genome->genes[0]->link->weight = 0.75;
    int cur_node_id = 10;
    double cur_innovation = 50.0;
    // A first draw of at least 0.3 stops the gene walk at once, on the first gene.
    seed_random(seed_where([] { return random_uniform() >= 0.3; }));
    ASSERT_TRUE(genome->mutate_add_node(innovations, cur_node_id, cur_innovation));

    // The walk stops on the first gene (input 1 to output 4).
    EXPECT_FALSE(genome->genes[0]->enabled);
    ASSERT_EQ(genome->genes.size(), 5u);
    const Gene* into = genome->genes[3];
    const Gene* out_of = genome->genes[4];
    EXPECT_EQ(into->link->in_node->node_id, 1);
    EXPECT_EQ(into->link->out_node->node_id, 10);
    // The link into the new node gets weight 1, and the link out of it keeps the split gene's
    // 0.75. The counters move by one node id and two innovation numbers, to 11 and 52.
    EXPECT_EQ(into->link->weight, 1.0);
    EXPECT_EQ(into->innovation_number, 50.0);
    EXPECT_EQ(out_of->link->in_node->node_id, 10);
    EXPECT_EQ(out_of->link->out_node->node_id, 4);
    EXPECT_EQ(out_of->link->weight, 0.75);
    EXPECT_EQ(out_of->innovation_number, 51.0);
    EXPECT_EQ(into->mutation_number, 0.0);
    EXPECT_EQ(out_of->mutation_number, 0.0);
    EXPECT_EQ(cur_node_id, 11);
    EXPECT_EQ(cur_innovation, 52.0);
    ASSERT_EQ(innovations.size(), 1u);
    EXPECT_EQ(innovations[0]->kind, NEW_NODE);
    EXPECT_EQ(innovations[0]->old_innovation_number, 1.0);

    // The new hidden node sits between the sensors and the output, with the first trait.
    std::vector<int> ids;
    for (const Node* node : genome->nodes)
        ids.push_back(node->node_id);
    // The new node is inserted by id, so id 10 comes after output 4.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 10}));
    EXPECT_EQ(genome->nodes[4]->type, NEURON);
    EXPECT_EQ(genome->nodes[4]->placement, HIDDEN);
    EXPECT_EQ(genome->nodes[4]->trait, genome->traits[0]);
}

TEST_F(Mutation, TheSameSplitInOneGenerationGetsTheSameNumbers) {
    // Large genomes pick the gene at random; replaying the seed makes both pick the same.
    std::unique_ptr<Genome> first(fully_connected(1, 8, 2));
    std::unique_ptr<Genome> second(first->duplicate(2));
    int cur_node_id = 20;
    double cur_innovation = 100.0;
    seed_random(5);
    ASSERT_TRUE(first->mutate_add_node(innovations, cur_node_id, cur_innovation));
    seed_random(5);
    // The second split finds the record left by the first, so the counters advance only once, to
    // 21 and 102, and the list keeps one record.
    ASSERT_TRUE(second->mutate_add_node(innovations, cur_node_id, cur_innovation));
    EXPECT_EQ(cur_node_id, 21);
    EXPECT_EQ(cur_innovation, 102.0);
    EXPECT_EQ(innovations.size(), 1u);
    EXPECT_EQ(body(*first), body(*second));
}

TEST_F(Mutation, AddNodeFailsWithoutChangeWhenTheWalkStopsOnADisabledGene) {
    auto genome = evolution_test::parse(
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 node 1 1 1 1 node 2 1 1 1 node 3 1 0 2 "
        "gene 1 1 3 0.5 0 1 0 1 gene 1 2 3 0.5 0 2 0 0 genomeend 1");
    const std::string before = body(*genome);
    int cur_node_id = 4;
    double cur_innovation = 3.0;
    // Move past the first gene, then stop on the disabled second one.
    seed_random(seed_where([] {
        const double u1 = random_uniform();
        return u1 < 0.3 && random_uniform() >= 0.3;
    }));
    EXPECT_FALSE(genome->mutate_add_node(innovations, cur_node_id, cur_innovation));
    EXPECT_EQ(body(*genome), before);
    EXPECT_EQ(cur_node_id, 4);
    EXPECT_EQ(cur_innovation, 3.0);
    EXPECT_TRUE(innovations.empty());
}

// 2^52: the innovation counter's edge, where adding 1 stops being exact.
constexpr double EDGE = 4503599627370496.0;

// The exact refusal text: the counter is printed as streamed, so 1e20 appears as 1e+20.
std::string no_innovation_left(const std::string& structure, const std::string& counter) {
    return "ERROR: no innovation number is left for a new " + structure + ": counting on from " +
           counter +
           " would leave -4503599627370496 to 4503599627370496, where adding 1 is exact; the " +
           structure + " is not added\n";
}

// A new node takes one node id and two innovation numbers; where the counters have no room for
// them the genome, the counters and the innovation list stay as they were.
TEST_F(Mutation, AddNodeTakesNewNumbersOnlyWhileTheCountersHaveRoom) {
    const int largest = std::numeric_limits<int>::max();
    struct Case {
        int cur_node_id;
        double cur_innovation;
        std::string refusal;  // empty: the node is added
    };
    // largest - 1 still fits one node id. EDGE - 2 fits two innovation numbers, reaching EDGE - 1.
    // EDGE - 1 would need EDGE as well and is refused, and so are both values of 1e20.
    const Case cases[] = {
        {largest - 1, 50.0, ""},
        {largest, 50.0,
         "ERROR: no node id is left for a new node: counting on from 2147483647 would pass the "
         "largest int; the node is not added\n"},
        {10, EDGE - 2.0, ""},
        {10, EDGE - 1.0, no_innovation_left("node", "4503599627370495")},
        {10, 1e20, no_innovation_left("node", "1e+20")},
        {10, -1e20, no_innovation_left("node", "-1e+20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur_node_id << " " << c.cur_innovation);
        std::unique_ptr<Genome> genome(fully_connected(1, 3, 1));
        const std::string before = body(*genome);
        int cur_node_id = c.cur_node_id;
        double cur_innovation = c.cur_innovation;
        seed_random(seed_where([] { return random_uniform() >= 0.3; }));
        neat_test::CoutCapture capture;
        const bool added = genome->mutate_add_node(innovations, cur_node_id, cur_innovation);

        EXPECT_EQ(capture.text(), c.refusal);
        if (c.refusal.empty()) {
            EXPECT_TRUE(added);
            // The new node has the largest id, so it sorts last; the gene out of it is the last in
            // the list and has cur_innovation + 1.
            EXPECT_EQ(genome->nodes.back()->node_id, c.cur_node_id);
            EXPECT_EQ(innovations_of(*genome).back(), c.cur_innovation + 1.0);
            EXPECT_EQ(cur_node_id, c.cur_node_id + 1);
            EXPECT_EQ(cur_innovation, c.cur_innovation + 2.0);
        } else {
            EXPECT_FALSE(added);
            EXPECT_EQ(body(*genome), before);
            EXPECT_EQ(cur_node_id, c.cur_node_id);
            EXPECT_EQ(cur_innovation, c.cur_innovation);
            EXPECT_TRUE(innovations.empty());
        }
        // Frees this case's records through the fixture, so the next case starts with an empty
        // list.
        TearDown();
        innovations.clear();
    }
}

// A split already made in this generation takes its numbers from the record, not the counters.
TEST_F(Mutation, AddNodeRepeatsAKnownSplitWhenTheCountersHaveNoRoom) {
    std::unique_ptr<Genome> genome(fully_connected(1, 3, 1));
    // The first gene, 1 -> 4 with innovation number 1, split before into node 7.
    innovations.push_back(new Innovation(1, 4, 20.0, 21.0, 7, 1.0));
    int cur_node_id = std::numeric_limits<int>::max();
    double cur_innovation = 1e20;
    seed_random(seed_where([] { return random_uniform() >= 0.3; }));
    neat_test::CoutCapture capture;
    // The record gives node 7 and innovations 20 and 21. The counters, which have no room at all,
    // are neither read for new numbers nor changed, and nothing is printed.
    ASSERT_TRUE(genome->mutate_add_node(innovations, cur_node_id, cur_innovation));
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(genome->nodes.back()->node_id, 7);
    EXPECT_EQ(innovations_of(*genome), (std::vector<double>{1, 2, 3, 20, 21}));
    EXPECT_EQ(cur_node_id, std::numeric_limits<int>::max());
    EXPECT_EQ(cur_innovation, 1e20);
}

TEST_F(Mutation, AddLinkNeedsAPhenotype) {
    std::unique_ptr<Genome> genome(fully_connected(1, 3, 2));
    double cur_innovation = 7.0;
    neat_test::CoutCapture capture;
    // With no network built, the operator refuses before any draw and leaves the counter at 7.
    EXPECT_FALSE(genome->mutate_add_link(innovations, cur_innovation, 20));
    EXPECT_EQ(capture.text(), "ERROR: Attempt to add link to genome with no phenotype\n");
    EXPECT_EQ(cur_innovation, 7.0);
}

// Two sensors and one output, linked from sensor 1 only: the one new forward link is 2 -> 3 and
// the one new recurrent link is the output's loop onto itself.
class AddLink : public Mutation {
  protected:
    void SetUp() override {
        // Re-parsing on every SetUp lets a looping test start each case from the same three-node
        // genome.
        Mutation::SetUp();
        genome = evolution_test::parse(
            "genomestart 1 trait 1 0 0 0 0 0 0 0 0 trait 2 0 0 0 0 0 0 0 0 node 1 1 1 1 "
            "node 2 1 1 3 node 3 1 0 2 gene 1 1 3 0.5 0 1 0 1 genomeend 1");
        cur_innovation = 2.0;
    }

    bool add(int tries = 50) {
        // The network is built first and lives through the mutation, which refuses to work without
        // a phenotype.
        std::unique_ptr<Network> network(genome->build_phenotype(1));
        return genome->mutate_add_link(innovations, cur_innovation, tries);
    }

    const Link* added() const { return genome->genes.back()->link; }

    std::unique_ptr<Genome> genome;
    double cur_innovation = 2.0;
};

TEST_F(AddLink, NewForwardLinkIsAnInnovationWithItsWeightAsMutationNumber) {
    seed_random(2);
    // With seed 2 the link drawn is 2 -> 3, the one new forward pair.
    ASSERT_TRUE(add());
    ASSERT_EQ(genome->genes.size(), 2u);
    EXPECT_EQ(added()->in_node->node_id, 2);
    EXPECT_EQ(added()->out_node->node_id, 3);
    EXPECT_FALSE(added()->is_recurrent);
    EXPECT_LT(std::fabs(added()->weight), 10.0);
    EXPECT_EQ(genome->genes.back()->mutation_number, added()->weight);
    EXPECT_EQ(genome->genes.back()->innovation_number, 2.0);
    EXPECT_EQ(cur_innovation, 3.0);
    ASSERT_EQ(innovations.size(), 1u);
    EXPECT_EQ(innovations[0]->kind, NEW_LINK);
    EXPECT_EQ(innovations[0]->new_weight, added()->weight);
}

TEST_F(AddLink, NormalModeNeverAddsALoop) {
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        SetUp();
        seed_random(seed);
        // Three tries may find nothing, so those seeds are skipped; any link that is added must
        // join two different nodes and not be recurrent.
        if (!add(3))
            continue;
        EXPECT_NE(added()->in_node, added()->out_node);
        EXPECT_FALSE(added()->is_recurrent);
    }
}

TEST_F(AddLink, RecurrentOnlyModeAddsTheOutputsSelfLoop) {
    // With recurrent-only mode certain, the only new link possible is the output's loop 3 -> 3.
    p_recurrent_only = 1.0;
    seed_random(4);
    ASSERT_TRUE(add());
    EXPECT_EQ(added()->in_node->node_id, 3);
    EXPECT_EQ(added()->out_node->node_id, 3);
    EXPECT_TRUE(added()->is_recurrent);
}

TEST_F(AddLink, ARecordIsReusedOnlyByALinkOfTheSameRecurrence) {
    struct Case {
        int in_id;
        int out_id;
        bool record_recurrent;
        bool recurrent_only;
        bool reused;
    };
    // A record is reused only if it matches the link's ends and its recurrence: the non-recurrent
    // 3 -> 3 record is ignored in recurrent mode.
    const Case cases[] = {
        {2, 3, false, false, true},
        {3, 3, true, true, true},
        {3, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        p_recurrent_only = c.recurrent_only ? 1.0 : 0.0;
        innovations.push_back(new Innovation(c.in_id, c.out_id, 40.0, 7.5, 1, c.record_recurrent));
        seed_random(9);
        ASSERT_TRUE(add());
        const Gene* gene = genome->genes.back();
        if (c.reused) {
            // The reused gene takes innovation 40 and weight 7.5 from the record, mutation number
            // 0 and the genome's second trait, and the counter stays at 2.
            EXPECT_EQ(gene->innovation_number, 40.0);
            EXPECT_EQ(gene->link->weight, 7.5);
            EXPECT_EQ(gene->mutation_number, 0.0);
            EXPECT_EQ(gene->link->trait, genome->traits[1]);
            EXPECT_EQ(cur_innovation, 2.0);
        } else {
            EXPECT_EQ(gene->innovation_number, 2.0);
            EXPECT_EQ(cur_innovation, 3.0);
        }
        TearDown();
        innovations.clear();
    }
}

TEST_F(AddLink, FailsWithoutChangeWhenEveryPairIsTaken) {
    // With 2 -> 3 added beside 1 -> 3, the one new forward link of the fixture is already taken.
    genome->genes.push_back(
        new Gene(genome->traits[0], 0.1, genome->nodes[1], genome->nodes[2], false, 2.0, 0.0));
    const std::string before = body(*genome);
    seed_random(1);
    EXPECT_FALSE(add(10));
    EXPECT_EQ(body(*genome), before);
    EXPECT_TRUE(innovations.empty());
    EXPECT_EQ(cur_innovation, 2.0);
}

// A new link takes one innovation number; a link from a record of this generation takes none.
TEST_F(AddLink, TakesANewNumberOnlyWhileTheCounterHasRoom) {
    struct Case {
        double cur_innovation;
        bool recorded;
        std::string refusal;  // empty: the link is added
    };
    const Case cases[] = {
        {EDGE - 1.0, false, ""},
        {EDGE, false, no_innovation_left("link", "4503599627370496")},
        {1e20, false, no_innovation_left("link", "1e+20")},
        {1e20, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur_innovation << (c.recorded ? " recorded" : ""));
        SetUp();
        if (c.recorded)
            innovations.push_back(new Innovation(2, 3, 40.0, 7.5, 0, false));
        cur_innovation = c.cur_innovation;
        const std::string before = body(*genome);
        seed_random(2);
        neat_test::CoutCapture capture;
        const bool added = add();

        EXPECT_EQ(capture.text(), c.refusal);
        if (c.refusal.empty()) {
            EXPECT_TRUE(added);
            EXPECT_EQ(genome->genes.back()->innovation_number,
                      c.recorded ? 40.0 : c.cur_innovation);
            EXPECT_EQ(cur_innovation, c.recorded ? c.cur_innovation : c.cur_innovation + 1.0);
        } else {
            EXPECT_FALSE(added);
            EXPECT_EQ(body(*genome), before);
            EXPECT_TRUE(innovations.empty());
            EXPECT_EQ(cur_innovation, c.cur_innovation);
        }
        TearDown();
        innovations.clear();
    }
}

// Genomes the engine never makes (no trait, no gene, no neuron) must not break the operators.
TEST_F(Mutation, OperatorsLeaveGenomesWithoutTraitsGenesOrNeuronsUnchanged) {
    const char* const texts[] = {
        "genomestart 1 genomeend 1",
        "genomestart 1 node 1 0 1 1 node 2 0 0 2 gene 0 1 2 0.5 0 1 0 1 genomeend 1",
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 node 1 1 1 1 node 2 1 1 3 genomeend 1",
    };
    for (const char* text : texts) {
        auto genome = evolution_test::parse(text);
        const std::string before = body(*genome);
        // Threshold 1 for the random-trait mutation, together with tries for each operator, gives
        // every operator the chance to act on these unusual genomes.
        trait_mutation_threshold = 1.0;
        int cur_node_id = 5;
        double cur_innovation = 5.0;
        // The phenotype is built so that add-link reaches its own checks instead of refusing for
        // having no network.
        std::unique_ptr<Network> network(genome->build_phenotype(1));
        seed_random(1);
        genome->mutate_random_trait();
        genome->mutate_link_trait(3);
        genome->mutate_node_trait(3);
        genome->mutate_toggle_enable(3);
        EXPECT_FALSE(genome->mutate_add_node(innovations, cur_node_id, cur_innovation));
        EXPECT_FALSE(genome->mutate_add_link(innovations, cur_innovation, 10));
        EXPECT_EQ(body(*genome), before) << text;
        EXPECT_EQ(cur_node_id, 5);
        EXPECT_EQ(cur_innovation, 5.0);
    }
}

TEST(InsertNodeSorted, InsertsBeforeTheFirstNodeWhoseIdIsNotSmaller) {
    struct Case {
        std::vector<int> ids;
        int inserted;
        std::vector<int> expected;
        std::size_t position;
    };
    const Case cases[] = {
        {{}, 4, {4}, 0},
        {{1, 3, 5}, 4, {1, 3, 4, 5}, 2},
        {{1, 3, 5}, 9, {1, 3, 5, 9}, 3},
        {{1, 3, 5}, 0, {0, 1, 3, 5}, 0},
        {{1, 3, 3, 5}, 3, {1, 3, 3, 3, 5}, 1},
    };
    for (const Case& c : cases) {
        std::vector<Node*> nodes;
        for (int id : c.ids)
            nodes.push_back(new Node(NEURON, id));
        Node* node = new Node(NEURON, c.inserted);
        // The node goes before the first id that is not smaller, so a duplicate 3 lands at
        // position 1, ahead of the existing 3s, and an empty list takes it at 0.
        Genome::insert_node_sorted(nodes, node);
        std::vector<int> ids;
        for (const Node* n : nodes)
            ids.push_back(n->node_id);
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(nodes[c.position], node);
        // The test allocated these nodes itself and deletes them after each case.
        for (Node* n : nodes)
            delete n;
    }
}

}  // namespace
