/*
 * Tests Genome behaviour beyond the text format: the random fully connected constructor,
 * duplicate, the link-list and gene-list constructors, the next-id counters, the debug print and
 * verify. quiet_genome and debug_print wrap reading and printing in a CoutCapture, so noise is
 * dropped or the printout is returned as text. The random constructor is checked by reseeding and
 * replaying the draws it makes, and verify by matching the ALERT lines it prints.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/neat_random.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;
using neat_test::genome_from_text;
using neat_test::genome_text;

// The capture is destroyed on return, so anything the reader printed is discarded.
std::unique_ptr<Genome> quiet_genome(const std::string& text) {
    CoutCapture quiet;
    return genome_from_text(text);
}

// Returns exactly what print wrote while the capture was active.
std::string debug_print(const Genome& genome) {
    CoutCapture capture;
    genome.print();
    return capture.text();
}

// With 3 sensors the last is the bias, then one output neuron: ids 1 to 4, all sharing trait 1.
// Probability 1 with no recurrence links each sensor to the output.
TEST(RandomGenome, SmallestFullyConnectedGenomeHasTheKnownShapeAndDraws) {
    seed_random(3);
    CoutCapture capture;
    Genome genome(7, 3, 1, 0, 0, false, 1.0);
    EXPECT_EQ(capture.text(), "Assigned id 7\nBuilt nodes\n");
    EXPECT_EQ(genome.genome_id, 7);
    ASSERT_EQ(genome.traits.size(), 1u);
    EXPECT_EQ(genome.traits[0]->trait_id, 1);

    const int placements[] = {INPUT, INPUT, BIAS, OUTPUT};
    const int types[] = {SENSOR, SENSOR, SENSOR, NEURON};
    ASSERT_EQ(genome.nodes.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(genome.nodes[i]->node_id, i + 1);
        EXPECT_EQ(genome.nodes[i]->placement, placements[i]);
        EXPECT_EQ(genome.nodes[i]->type, types[i]);
        EXPECT_EQ(genome.nodes[i]->trait, genome.traits[0]);
    }

    // The 16 cells are drawn first, then a sign and an amount for each gene.
    seed_random(3);
    for (int i = 0; i < 16; ++i)
        random_uniform();
    ASSERT_EQ(genome.genes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Gene* g = genome.genes[i];
        const int sign = random_sign();
        const double weight = sign * random_uniform();
        EXPECT_EQ(g->link->in_node, genome.nodes[i]);
        EXPECT_EQ(g->link->out_node, genome.nodes[3]);
        EXPECT_EQ(g->innovation_number, 12 + i);
        EXPECT_EQ(g->link->weight, weight);
        // The mutation number starts equal to the weight.
        EXPECT_EQ(g->mutation_number, weight);
        EXPECT_FALSE(g->link->is_recurrent);
        EXPECT_EQ(g->link->trait, genome.traits[0]);
    }
}

// Id 4 is reserved for the second possible hidden node, so the output takes id 5 and the grid is 5
// wide.
TEST(RandomGenome, ReservedHiddenIdsStayFreeAndLoopsNeedTheRecurrentFlag) {
    // 2 inputs, 1 hidden of at most 2, 1 output: ids 1, 2, 3 and 5; id 4 is reserved.
    for (bool recurrent : {false, true}) {
        CoutCapture quiet;
        Genome genome(1, 2, 1, 1, 2, recurrent, 1.0);
        std::vector<int> ids;
        for (const Node* n : genome.nodes)
            ids.push_back(n->node_id);
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5}));

        std::set<std::pair<int, int>> links;
        for (const Gene* g : genome.genes) {
            const int row = g->link->in_node->node_id;
            const int col = g->link->out_node->node_id;
            links.insert({row, col});
            // A link counts as recurrent when it runs from a higher or equal id to a lower or
            // equal one. Without the flag only forward links exist; with it, loops into nodes 3
            // and 5 are added, but never links into the inputs.
            EXPECT_EQ(g->link->is_recurrent, row >= col);
            // For example, 3 to 5 has innovation (5 minus 1) times 5 plus (3 minus 1), which is
            // 22.
            EXPECT_EQ(g->innovation_number, (col - 1) * 5 + (row - 1));
        }
        std::set<std::pair<int, int>> expected = {{1, 3}, {2, 3}, {1, 5}, {2, 5}, {3, 5}};
        if (recurrent)
            expected.insert({{3, 3}, {5, 3}, {5, 5}});
        EXPECT_EQ(links, expected) << "recurrent " << recurrent;
    }
}

// Asking for 3 hidden nodes with a maximum of 1 creates only one, so the output takes id 4, and
// the genome still verifies.
TEST(RandomGenome, MoreHiddenNodesThanReservedAreCutToTheMaximum) {
    CoutCapture quiet;
    Genome genome(1, 2, 1, 3, 1, false, 1.0);
    std::vector<int> ids;
    for (const Node* n : genome.nodes)
        ids.push_back(n->node_id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(genome.verify());
}

// Probability 0 skips every link but still builds all 7 nodes.
TEST(RandomGenome, LinkProbabilityZeroGivesNoGenes) {
    CoutCapture quiet;
    Genome genome(1, 4, 2, 1, 1, true, 0.0);
    EXPECT_TRUE(genome.genes.empty());
    EXPECT_EQ(genome.nodes.size(), 7u);
}

TEST(Genome, DuplicateWritesTheSameTextAndSharesNothing) {
    CoutCapture quiet;
    seed_random(11);
    Genome original(1, 3, 2, 2, 2, true, 0.6);
    original.genes[1]->enabled = false;
    original.traits.push_back(new Trait(2, 0.5, 0, 0, 0, 0, 0, 0, 0));
    original.nodes[0]->trait = original.traits[1];
    original.genes[0]->link->trait = original.traits[1];
    original.nodes[1]->trait = nullptr;

    // duplicate must build new traits, nodes, genes and links, with trait references remapped to
    // the copy's own traits. It has no phenotype.
    std::unique_ptr<Genome> copy(original.duplicate(9));
    EXPECT_EQ(copy->genome_id, 9);
    EXPECT_EQ(copy->phenotype, nullptr);
    std::string copy_text = genome_text(*copy);
    std::string original_text = genome_text(original);
    // Only the ids of the genomestart and genomeend entries differ.
    copy_text.replace(copy_text.find("genomestart 9\n"), 14, "genomestart 1\n");
    copy_text.replace(copy_text.rfind("genomeend 9\n"), 12, "genomeend 1\n");
    EXPECT_EQ(copy_text, original_text);

    std::set<const void*> owned;
    for (const Trait* t : original.traits)
        owned.insert(t);
    for (const Node* n : original.nodes)
        owned.insert(n);
    for (const Gene* g : original.genes)
        owned.insert(g), owned.insert(g->link);
    for (const Trait* t : copy->traits)
        EXPECT_EQ(owned.count(t), 0u);
    for (std::size_t i = 0; i < copy->nodes.size(); ++i) {
        EXPECT_EQ(owned.count(copy->nodes[i]), 0u);
        // duplicate leaves each original node's duplicate_node pointing at its copy in the same
        // position.
        EXPECT_EQ(original.nodes[i]->duplicate_node, copy->nodes[i]);
    }
    for (const Gene* g : copy->genes) {
        EXPECT_EQ(owned.count(g) + owned.count(g->link), 0u);
        EXPECT_EQ(owned.count(g->link->in_node) + owned.count(g->link->out_node), 0u);
        if (g->link->trait) {
            EXPECT_EQ(owned.count(g->link->trait), 0u);
        }
    }
    EXPECT_EQ(copy->nodes[0]->trait, copy->traits[1]);
}

// The traits and nodes are taken as given. Each Link becomes a new gene with its own link, copying
// the weight, trait and recurrent flag, with innovation 1, mutation 0 and enabled set.
TEST(Genome, LinkListConstructorMakesOneFreshGenePerLink) {
    Trait* trait = new Trait(1, 0, 0, 0, 0, 0, 0, 0, 0);
    Node* a = new Node(SENSOR, 1, INPUT);
    Node* b = new Node(NEURON, 2, OUTPUT);
    Link forward(0.5, a, b, false, trait);
    Link back(-1.0, b, a, true);
    Genome genome(3, {trait}, {a, b}, std::vector<Link*>{&forward, &back});
    ASSERT_EQ(genome.genes.size(), 2u);
    EXPECT_NE(genome.genes[0]->link, &forward);
    EXPECT_EQ(genome.genes[0]->link->trait, trait);
    EXPECT_EQ(genome.genes[1]->link->is_recurrent, true);
    for (const Gene* g : genome.genes) {
        EXPECT_EQ(g->innovation_number, 1.0);
        EXPECT_EQ(g->mutation_number, 0.0);
        EXPECT_TRUE(g->enabled);
    }
}

// Both counters add one to the last entry, not the largest. The last node is 4, so the next id is
// 5 even though node 9 exists. The last gene's 6.5 gives 7.5. An empty genome starts at 1 and 1.0.
TEST(Genome, NextIdsFollowTheLastEntryNotTheLargest) {
    auto genome = quiet_genome(
        "genomestart 1 node 1 0 1 1 node 9 0 0 2 node 4 0 0 0 "
        "gene 0 1 9 1 0 20 0 1 gene 0 1 4 1 0 6.5 0 1 genomeend 1");
    EXPECT_EQ(genome->next_node_id(), 5);
    EXPECT_EQ(genome->next_innovation_number(), 7.5);
    auto empty = quiet_genome("genomestart 1 genomeend 1");
    EXPECT_EQ(empty->next_node_id(), 1);
    EXPECT_EQ(empty->next_innovation_number(), 1.0);
}

// Past the largest int no id is left: the counter taken from it stays, and adds no node.
TEST(Genome, NextNodeIdStaysAtTheLargestInt) {
    auto genome = quiet_genome(
        "genomestart 1 node 1 0 1 1 node 2147483647 0 0 2 gene 0 1 2147483647 1 0 1 0 1 "
        "genomeend 1");
    EXPECT_EQ(genome->next_node_id(), std::numeric_limits<int>::max());
}

// print lists the nodes with an I, B, H or O placement letter, each gene on its own line, then the
// traits by address, not id. That is why the expected text is built from the pointer.
TEST(Genome, DebugPrintListsNodesGenesAndTraitAddresses) {
    auto genome = quiet_genome(
        "genomestart 1 trait 1 0 0 0 0 0 0 0 0 node 1 0 1 1 node 2 0 1 3 node 3 0 0 0 "
        "node 4 1 0 2 gene 1 1 4 0.5 0 1 0 1 gene 0 3 4 2 1 2 0 0 genomeend 1");
    std::ostringstream address;
    address << static_cast<const void*>(genome->traits[0]);
    EXPECT_EQ(debug_print(*genome),
              "GENOME START\n"
              "I(S1, step 0:0) B(S2, step 0:0) H(N3, step 0:0) O(N4, step 0:0) \n"
              "[Link (1, 4) INNOV (1, 0) Weight 0.5 Link's trait_id 1]\n"
              " [Link (3, 4) INNOV (2, 0) Weight 2-DISABLED-RECUR]\n"
              " \n"
              "Traits: " +
                  address.str() +
                  " \n"
                  "GENOME END\n");
    std::ostringstream given;
    CoutCapture capture;
    // The Genome pointer operator<< also prints to the captured output, with the same text as
    // print, and leaves the given stream empty.
    given << genome.get();
    EXPECT_EQ(given.str(), "");
    EXPECT_EQ(capture.text(), debug_print(*genome));
}

TEST(GenomeVerify, ChecksNodeOrderAndReportsDuplicateGenesInBothOrders) {
    struct Case {
        const char* what;
        std::string entries;
        bool result;
        std::vector<std::string> alerts;  // lines beginning "ALERT", in order
    };
    // Equal neighbouring ids pass; a decrease fails with one alert. Two non-recurrent genes on the
    // same nodes still return true but are reported in both orders. A different recurrent flag
    // makes them distinct.
    const Case cases[] = {
        {"equal ids in a row", "node 1 0 1 1 node 2 0 1 1 node 2 0 0 0 node 3 0 0 2", true, {}},
        {"ids out of order",
         "node 1 0 1 1 node 3 0 0 2 node 2 0 0 0",
         false,
         {"ALERT: NODES OUT OF ORDER in GENOME START"}},
        {"two genes joining the same nodes",
         "node 1 0 1 1 node 2 0 0 2 gene 0 1 2 1 0 1 0 1 gene 0 1 2 3 0 2 0 1",
         true,
         {"ALERT: DUPLICATE GENES: [Link (1, 2) INNOV (1, 0) Weight 1]",
          "ALERT: DUPLICATE GENES: [Link (1, 2) INNOV (2, 0) Weight 3]"}},
        {"same nodes, one recurrent",
         "node 1 0 1 1 node 2 0 0 2 gene 0 1 2 1 0 1 0 1 gene 0 1 2 3 1 2 0 1",
         true,
         {}},
    };
    for (const Case& c : cases) {
        auto genome = quiet_genome("genomestart 1 " + c.entries + " genomeend 1");
        CoutCapture capture;
        EXPECT_EQ(genome->verify(), c.result) << c.what;
        std::vector<std::string> alerts;
        std::istringstream lines(capture.text());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("ALERT", 0) == 0)
                alerts.push_back(line);
        }
        EXPECT_EQ(alerts, c.alerts) << c.what;
    }
}

TEST(GenomeVerify, DuplicateReportShowsBothGenesAndTheGenome) {
    auto genome = quiet_genome(
        "genomestart 1 node 1 0 1 1 node 2 0 0 2 "
        "gene 0 1 2 1 0 1 0 1 gene 0 1 2 3 0 2 0 1 genomeend 1");
    const std::string print = debug_print(*genome);
    CoutCapture capture;
    genome->verify();
    const std::string first = "[Link (1, 2) INNOV (1, 0) Weight 1]\n";
    const std::string second = "[Link (1, 2) INNOV (2, 0) Weight 3]\n";
    // Each report prints the pair, a blank line, then the whole genome's debug print. The reversed
    // pair follows in the same form.
    EXPECT_EQ(capture.text(), "ALERT: DUPLICATE GENES: " + first + second + "\n" +
                                  "INSIDE GENOME: " + print + "\n" + "ALERT: DUPLICATE GENES: " +
                                  second + first + "\n" + "INSIDE GENOME: " + print + "\n");
}

// verify fails when either end of a gene is not among the genome's nodes, and the message names
// which end it is.
TEST(GenomeVerify, GeneOnAForeignNodeFailsTheCheck) {
    for (bool foreign_in : {true, false}) {
        Node foreign(NEURON, 2);
        Node* own = new Node(SENSOR, 1, INPUT);
        Gene* gene = foreign_in ? new Gene(1.0, &foreign, own, false, 1, 0)
                                : new Gene(1.0, own, &foreign, false, 1, 0);
        Genome genome(1, {}, {own}, std::vector<Gene*>{gene});
        CoutCapture capture;
        EXPECT_FALSE(genome.verify());
        EXPECT_EQ(capture.text(), foreign_in
                                      ? "MISSING iNODE FROM GENE NOT IN NODES OF GENOME!!\n"
                                      : "MISSING oNODE FROM GENE NOT IN NODES OF GENOME!!\n");
    }
}

// Three disabled genes in a row make two adjacent pairs. They are reported only when the genome
// has at least 500 nodes, and verify still returns true either way.
TEST(GenomeVerify, TwoDisabledGenesInARowAreReportedOnlyInLargeGenomes) {
    for (int node_count : {499, 500}) {
        std::string entries;
        for (int id = 1; id <= node_count; ++id)
            entries += "node " + std::to_string(id) + " 0 0 0 ";
        entries += "gene 0 1 2 1 0 1 0 0 gene 0 2 3 1 0 2 0 0 gene 0 3 4 1 0 3 0 0";
        auto genome = quiet_genome("genomestart 1 " + entries + " genomeend 1");
        CoutCapture capture;
        EXPECT_TRUE(genome->verify());
        const std::string text = capture.text();
        std::size_t reports = 0;
        for (std::size_t at = text.find("ALERT: 2 DISABLES IN A ROW: "); at != std::string::npos;
             at = text.find("ALERT: 2 DISABLES IN A ROW: ", at + 1)) {
            ++reports;
        }
        EXPECT_EQ(reports, node_count >= 500 ? 2u : 0u) << node_count;
    }
}

}  // namespace
