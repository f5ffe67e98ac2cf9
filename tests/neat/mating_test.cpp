/*
 * Tests how two genomes are compared and mated. Small genomes are written as text by genome_with
 * and parsed, so every gene's innovation number, weight, mutation number, trait and flags are set
 * by hand. The compatibility tests check the distance sum, its NaN when no gene matches, and that
 * the early-stopping is_compatible_with gives the same answer as comparing the full distance with
 * the threshold. The mating tests cover uniform, average and single-point crossover: which
 * parent's unmatched genes survive, how traits are averaged and remapped, and that every child
 * owns all of its objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/Population.h"
#include "neat_test_support.h"

namespace {

using evolution_test::innovations_of;

// One gene line for genome_with; the defaults make an enabled, non-recurrent gene with weight 0.5,
// mutation number 0 and trait 1.
struct GeneSpec {
    int in;
    int out;
    double innovation;
    double weight = 0.5;
    double mutation = 0.0;
    bool enabled = true;
    int trait = 1;
    bool recurrent = false;
};

// Sensors 1 and 2, bias 3, outputs 4 and 5, two traits whose parameters all equal trait_value and
// twice it.
std::unique_ptr<Genome> genome_with(const std::vector<GeneSpec>& genes, double trait_value = 0.0,
                                    int id = 1) {
    std::ostringstream text;
    text << "genomestart " << id << "\n";
    // Trait t gets eight parameters equal to trait_value * t, so trait_value 1 gives a first trait
    // of ones and a second trait of twos.
    for (int t = 1; t <= 2; ++t) {
        text << "trait " << t;
        for (int i = 0; i < 8; ++i)
            text << " " << trait_value * t;
        text << "\n";
    }
    // The second field of each node line is its trait id: the sensors and output 5 take trait 1,
    // output 4 takes trait 2, and the bias has none.
    text << "node 1 1 1 1\nnode 2 1 1 1\nnode 3 0 1 3\nnode 4 2 0 2\nnode 5 1 0 2\n";
    for (const GeneSpec& g : genes) {
        // The fields are trait, in node, out node, weight, recurrent flag, innovation, mutation
        // number and enabled; the bools are streamed as 0 or 1.
        text << "gene " << g.trait << " " << g.in << " " << g.out << " " << g.weight << " "
             << g.recurrent << " " << g.innovation << " " << g.mutation << " " << g.enabled << "\n";
    }
    text << "genomeend " << id << "\n";
    return evolution_test::parse(text.str());
}

// Node ids in the genome's own node order, so tests can check both which nodes are present and how
// they are sorted.
std::vector<int> node_ids(const Genome& genome) {
    std::vector<int> ids;
    for (const Node* node : genome.nodes)
        ids.push_back(node->node_id);
    return ids;
}

// Every object of the child is its own and every gene joins nodes of the child.
void expect_self_contained(Genome& child, const Genome& a, const Genome& b) {
    // Collects the address of every trait, node, gene and link of both parents, so a child that
    // shares any single object with a parent is caught.
    std::set<const void*> parents;
    for (const Genome* g : {&a, &b}) {
        for (const Trait* t : g->traits)
            parents.insert(t);
        for (const Node* n : g->nodes)
            parents.insert(n);
        for (const Gene* gene : g->genes) {
            parents.insert(gene);
            parents.insert(gene->link);
        }
    }
    const std::set<const Node*> own_nodes(child.nodes.begin(), child.nodes.end());
    const std::set<const Trait*> own_traits(child.traits.begin(), child.traits.end());
    for (const Trait* t : child.traits)
        EXPECT_FALSE(parents.count(t));
    for (const Node* n : child.nodes) {
        EXPECT_FALSE(parents.count(n));
        // A node either has no trait or has one of the child's own traits, never a trait left
        // pointing into a parent.
        EXPECT_TRUE(n->trait == nullptr || own_traits.count(n->trait));
    }
    for (const Gene* gene : child.genes) {
        EXPECT_FALSE(parents.count(gene));
        EXPECT_TRUE(own_nodes.count(gene->link->in_node));
        EXPECT_TRUE(own_nodes.count(gene->link->out_node));
        EXPECT_TRUE(gene->link->trait == nullptr || own_traits.count(gene->link->trait));
    }
    EXPECT_TRUE(child.verify());
}

// Each test starts from the training parameters and seed 1, so its random draws repeat from run to
// run.
class Mating : public ::testing::Test {
  protected:
    void SetUp() override {
        evolution_test::use_training_parameters(100);
        seed_random(1);
    }
};

// Disjoint 2, 3 and 5 add 3, excess 7 and 8 add 2, and the mean mutation difference (0.2 + 0.8) /
// 2 = 0.5 times 0.4 adds 0.2, giving 5.2. It is not divided by the six-gene size.
TEST_F(Mating, DistanceAddsDisjointExcessAndMeanWeightTermsWithoutScaling) {
    // Matching 1 and 4 (mutation differences 0.2 and 0.8), disjoint 2, 3 and 5, excess 7 and 8.
    auto a = genome_with(
        {{1, 4, 1, 0.5, 0.2}, {2, 4, 2}, {3, 4, 3}, {1, 5, 4, 0.5, -0.4}, {2, 5, 7}, {3, 5, 8}});
    auto b = genome_with({{1, 4, 1, 0.5, 0.0}, {1, 5, 4, 0.5, 0.4}, {2, 5, 5}});
    disjoint_coeff = 1.0;
    excess_coeff = 1.0;
    weight_diff_coeff = 0.4;
    EXPECT_NEAR(a->compatibility_distance(b.get()), 5.2, 1e-12);
    // The distance is symmetric, so the same 5.2 must come back with the parents swapped.
    EXPECT_NEAR(b->compatibility_distance(a.get()), 5.2, 1e-12);
}

// Equal mutation numbers do not differ, infinite ones neither: a huge mutation power makes them,
// and inf - inf would leave even a genome's own copy incompatible with it.
TEST_F(Mating, GenomesWithTheSameGenesAreAtDistanceZero) {
    auto a = genome_with({{1, 4, 1, 0.5, 0.3}, {2, 4, 2, 0.1, -0.7}});
    // b differs in weight and in the enabled flag but has the same mutation numbers, so the
    // distance must still be 0. Only mutation numbers enter the weight term.
    auto b = genome_with({{1, 4, 1, 0.9, 0.3}, {2, 4, 2, -0.2, -0.7, false}});
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double mutation : {0.3, infinity, -infinity}) {
        a->genes[0]->mutation_number = b->genes[0]->mutation_number = mutation;
        EXPECT_EQ(a->compatibility_distance(b.get()), 0.0) << mutation;
        for (const bool both_ascending : {false, true}) {
            // Both the general path and the path that relies on ascending innovations must call a
            // zero-distance pair compatible at threshold 0.5.
            EXPECT_TRUE(a->is_compatible_with(b.get(), 0.5, both_ascending)) << mutation;
        }
    }
}

TEST_F(Mating, GenomesWithoutACommonGeneAreNeverCompatible) {
    auto a = genome_with({{1, 4, 1}, {2, 4, 2}});
    auto b = genome_with({{1, 4, 3}, {2, 4, 4}});
    for (double coefficient : {0.0, 1.0}) {
        disjoint_coeff = excess_coeff = weight_diff_coeff = coefficient;
        // Both coefficient sets give NaN, so every comparison with it is false: such a pair is
        // below no threshold and never equal to zero.
        const double distance = a->compatibility_distance(b.get());
        EXPECT_TRUE(std::isnan(distance));
        EXPECT_FALSE(distance < 1e300);
        EXPECT_FALSE(distance == 0.0);
    }
}

// Speciation stops walking the genes early once the distance cannot fall below the threshold;
// the answer must be that of the full distance for every pair, coefficient set and threshold.
TEST_F(Mating, CompatibilityAnswersAsTheFullDistanceDoes) {
    // Higher structural mutation rates over six epochs give 40 genomes of varied size, which the
    // pairwise checks below need.
    p_add_node = 0.3;
    p_add_link = 0.3;
    std::unique_ptr<Genome> start(evolution_test::fully_connected(0, 5, 3));
    neat_test::CoutCapture quiet;
    Population population(start.get(), 40);
    for (int generation = 1; generation <= 6; ++generation) {
        evolution_test::score(population);
        population.epoch(generation);
    }
    struct Coefficients {
        double disjoint, excess, weight;
    };
    const Coefficients sets[] = {
        {1.0, 1.0, 0.4}, {0.1, 0.3, 0.7}, {2.0, 0.0, 3.0}, {-1.0, 1.0, 0.4}, {1.0, 1.0, -0.4}};
    const double thresholds[] = {-1.0, 0.0, 0.3, 1.0, 3.0, 7.0, 1e9, std::nan("")};
    int compatible = 0;
    int incompatible = 0;
    for (const Coefficients& c : sets) {
        disjoint_coeff = c.disjoint;
        excess_coeff = c.excess;
        weight_diff_coeff = c.weight;
        for (const Organism* a : population.organisms) {
            for (const Organism* b : population.organisms) {
                const double distance = a->genome->compatibility_distance(b->genome);
                const bool ascending = a->genome->has_ascending_innovations() &&
                                       b->genome->has_ascending_innovations();
                // Epochs keep each genome's innovations strictly ascending, which lets the
                // both_ascending path be run on every pair.
                ASSERT_TRUE(ascending);
                for (double threshold : thresholds) {
                    const bool expected = distance < threshold;
                    ASSERT_EQ(a->genome->is_compatible_with(b->genome, threshold), expected)
                        << "distance " << distance << " threshold " << threshold;
                    ASSERT_EQ(a->genome->is_compatible_with(b->genome, threshold, true), expected)
                        << "distance " << distance << " threshold " << threshold;
                    ++(expected ? compatible : incompatible);
                }
            }
        }
    }
    // 5 coefficient sets, 1600 ordered pairs and 8 thresholds make 64000 comparisons; these bounds
    // make sure both answers actually occurred many times.
    EXPECT_GT(compatible, 1000);
    EXPECT_GT(incompatible, 1000);
}

TEST_F(Mating, GeneOrderIsAscendingOnlyWhenInnovationNumbersRiseStrictly) {
    // An empty gene list counts as ascending, and a repeated number such as 2, 2 does not, since
    // the rise must be strict.
    EXPECT_TRUE(genome_with({})->has_ascending_innovations());
    EXPECT_TRUE(genome_with({{1, 4, 1}, {2, 4, 3}})->has_ascending_innovations());
    EXPECT_FALSE(genome_with({{1, 4, 3}, {2, 4, 1}})->has_ascending_innovations());
    EXPECT_FALSE(genome_with({{1, 4, 2}, {2, 4, 2}})->has_ascending_innovations());
}

// Gene 1 matches. a's unmatched genes are 2 and 3, b's are 4 and 5, and both parents have three
// genes.
TEST_F(Mating, UnmatchedGenesComeFromTheBetterParent) {
    auto a = genome_with({{1, 4, 1}, {2, 4, 2}, {3, 4, 3}});
    auto b = genome_with({{1, 4, 1}, {1, 5, 4}, {2, 5, 5}});
    struct Case {
        double fitness_a;
        double fitness_b;
        std::vector<double> innovations;
    };
    // Equal fitness and equal size favour the other parent.
    const Case cases[] = {
        {2.0, 1.0, {1, 2, 3}},
        {1.0, 2.0, {1, 4, 5}},
        {1.0, 1.0, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        // Uniform and average crossover must agree on which genes are inherited; 7 becomes the
        // child's genome id.
        std::unique_ptr<Genome> uniform(a->mate_uniform(b.get(), 7, c.fitness_a, c.fitness_b));
        std::unique_ptr<Genome> average(a->mate_average(b.get(), 7, c.fitness_a, c.fitness_b));
        EXPECT_EQ(innovations_of(*uniform), c.innovations);
        EXPECT_EQ(innovations_of(*average), c.innovations);
        EXPECT_EQ(uniform->genome_id, 7);
        expect_self_contained(*uniform, *a, *b);
        expect_self_contained(*average, *a, *b);
    }
}

// With equal fitness, the two-gene a wins over the three-gene b, so b's 4 and 5 are dropped.
TEST_F(Mating, EqualFitnessFavoursTheSmallerParent) {
    auto a = genome_with({{1, 4, 1}, {2, 4, 2}});
    auto b = genome_with({{1, 4, 1}, {1, 5, 4}, {2, 5, 5}});
    std::unique_ptr<Genome> child(a->mate_uniform(b.get(), 1, 1.0, 1.0));
    EXPECT_EQ(innovations_of(*child), (std::vector<double>{1, 2}));
}

TEST_F(Mating, ChildTraitsHaveTheFirstParentsIdsAndTheMeanParameters) {
    // a's traits hold 1 and 2, b's hold 3 and 6, so the child's means are (1 + 3) / 2 = 2 and (2 +
    // 6) / 2 = 4.
    auto a = genome_with({{1, 4, 1}}, 1.0);
    auto b = genome_with({{1, 4, 1}}, 3.0);
    b->traits[0]->trait_id = 11;
    b->traits[1]->trait_id = 12;
    for (int kind = 0; kind < 3; ++kind) {
        std::unique_ptr<Genome> child(kind == 0   ? a->mate_uniform(b.get(), 1, 1.0, 0.0)
                                      : kind == 1 ? a->mate_average(b.get(), 1, 1.0, 0.0)
                                                  : a->mate_single_point(b.get(), 1));
        // The ids 11 and 12 given to b must not appear: all three operators take ids 1 and 2 from
        // a.
        ASSERT_EQ(child->traits.size(), 2u);
        EXPECT_EQ(child->traits[0]->trait_id, 1);
        EXPECT_EQ(child->traits[1]->trait_id, 2);
        EXPECT_EQ(child->traits[0]->params[0], 2.0);
        EXPECT_EQ(child->traits[1]->params[7], 4.0);
    }
}

TEST_F(Mating, ChildGenesAndNodesPointToTheChildsTraitsByPosition) {
    // Gene 1 carries trait 2, gene 2 none; node 3 (the bias) has no trait, node 4 trait 2.
    auto a = genome_with({{1, 4, 1, 0.5, 0.0, true, 2}, {3, 4, 2, 0.5, 0.0, true, 0}});
    auto b = genome_with({{1, 4, 5}});
    // a is fitter, so b's unmatched gene 5 is dropped. The child's nodes are 1, 3 and 4, taken
    // from a's two genes.
    std::unique_ptr<Genome> lone(a->mate_uniform(b.get(), 1, 2.0, 1.0));
    // Only a's genes are inherited: gene 2 had no trait and gets the child's first trait.
    ASSERT_EQ(lone->genes.size(), 2u);
    EXPECT_EQ(lone->genes[0]->link->trait, lone->traits[1]);
    EXPECT_EQ(lone->genes[1]->link->trait, lone->traits[0]);
    EXPECT_EQ(lone->nodes[1]->node_id, 3);
    EXPECT_EQ(lone->nodes[1]->trait, lone->traits[0]);
    EXPECT_EQ(lone->nodes[2]->node_id, 4);
    EXPECT_EQ(lone->nodes[2]->trait, lone->traits[1]);
}

// The first parent's trait ids name positions counted from its first trait; an id outside them,
// also one an int's range away, gives the child's first trait.
TEST_F(Mating, TraitIdsAtTheEndsOfTheIntRangeNameTheirPositionOrTheFirstTrait) {
    // The last cases pair ids whose difference leaves the int range. In wrapping 32-bit
    // arithmetic, kLowest minus kHighest would come to 1, a valid position, yet the child must
    // still get its first trait.
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    struct Case {
        int first_id;
        int second_id;
        std::size_t position;  // of the child trait that the second trait's gene and node get
    };
    for (const Case c :
         {Case{1, 2, 1}, Case{kLowest, kLowest + 1, 1}, Case{kHighest - 1, kHighest, 1},
          Case{1, kLowest, 0}, Case{-1, kHighest, 0}, Case{kHighest, kLowest, 0},
          Case{kHighest, kLowest + 1, 0}, Case{kLowest, kHighest, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.first_id << " " << c.second_id);
        // Gene 1 and its out node 4 carry the second trait.
        auto a = genome_with({{1, 4, 1, 0.5, 0.0, true, 2}});
        a->traits[0]->trait_id = c.first_id;
        a->traits[1]->trait_id = c.second_id;
        auto b = genome_with({{1, 4, 5}});
        // a is fitter, so the child has only gene 1 and its nodes 1 and 4. nodes[1] is therefore
        // node 4, which carries the second trait.
        std::unique_ptr<Genome> child(a->mate_uniform(b.get(), 1, 2.0, 1.0));
        ASSERT_EQ(child->genes.size(), 1u);
        ASSERT_EQ(node_ids(*child), (std::vector<int>{1, 4}));
        EXPECT_EQ(child->genes[0]->link->trait, child->traits[c.position]);
        EXPECT_EQ(child->nodes[1]->trait, child->traits[c.position]);
    }
}

TEST_F(Mating, RepeatedConnectionsAreLeftOut) {
    // 2 and 3 repeat 1 -> 4 (same direction; reverse direction, both forward); 4 is the loop
    // 4 -> 1 marked recurrent, which is a different connection.
    auto a = genome_with({{1, 4, 1}, {1, 4, 2}, {4, 1, 3}, {4, 1, 4, 0.5, 0.0, true, 1, true}});
    auto b = genome_with({{2, 5, 9}});
    // Of the repeats of 1 -> 4, only the first in gene order survives; the recurrent loop 4 -> 1
    // is kept as a connection of its own.
    std::unique_ptr<Genome> child(a->mate_uniform(b.get(), 1, 2.0, 1.0));
    EXPECT_EQ(innovations_of(*child), (std::vector<double>{1, 4}));
}

TEST_F(Mating, NodesThatNoChildGeneConnectsAreMissing) {
    auto a = genome_with({{1, 4, 1}, {2, 4, 2}});
    auto b = genome_with({{1, 4, 1}, {2, 4, 2}});
    std::unique_ptr<Genome> child(a->mate_average(b.get(), 1, 1.0, 1.0));
    // Neither gene touches the bias 3 or the output 5, so the child has only nodes 1, 2 and 4.
    EXPECT_EQ(node_ids(*child), (std::vector<int>{1, 2, 4}));
}

// Two huge numbers of one sign average to one of their size, not to the infinity of their sum.
TEST_F(Mating, AveragedGeneTakesTheMeanWeightAndMutationNumber) {
    struct Case {
        double weight_a, mutation_a, weight_b, mutation_b, weight, mutation;
    };
    // 1 and 3 average to 2 and 0.5 and 1.5 to 1. 1.7e308 + 1.5e308 would overflow to infinity, yet
    // the mean must be 1.6e308. Two equal extremes must give themselves back.
    const Case cases[] = {{1.0, 0.5, 3.0, 1.5, 2.0, 1.0},
                          {1.7e308, 1.7e308, 1.5e308, 1.5e308, 1.6e308, 1.6e308},
                          {-1.7e308, 1.7e308, -1.7e308, 1.7e308, -1.7e308, 1.7e308}};
    for (const Case& c : cases) {
        auto a = genome_with({{1, 4, 1, c.weight_a, c.mutation_a}});
        auto b = genome_with({{1, 4, 1, c.weight_b, c.mutation_b}});
        std::unique_ptr<Genome> child(a->mate_average(b.get(), 1, 1.0, 1.0));
        ASSERT_EQ(child->genes.size(), 1u);
        EXPECT_DOUBLE_EQ(child->genes[0]->link->weight, c.weight)
            << c.weight_a << " and " << c.weight_b;
        EXPECT_DOUBLE_EQ(child->genes[0]->mutation_number, c.mutation) << c.mutation_a;
        // Both parents' genes are enabled here, so the child's gene must be enabled too.
        EXPECT_TRUE(child->genes[0]->enabled);
    }
}

TEST_F(Mating, MatchingGeneWithADisabledParentIsMostlyDisabled) {
    auto a = genome_with({{1, 4, 1, 1.0, 0.5, false}});
    auto b = genome_with({{1, 4, 1, 3.0, 1.5, true}});
    int disabled = 0;
    // Over 400 children the disabled share must lie between 62.5 and 87.5 per cent. A single
    // parent's disabled gene is inherited as disabled most of the time, not every time.
    for (int i = 0; i < 400; ++i) {
        std::unique_ptr<Genome> child(a->mate_average(b.get(), 1, 1.0, 1.0));
        if (!child->genes[0]->enabled)
            ++disabled;
    }
    EXPECT_GT(disabled, 250);
    EXPECT_LT(disabled, 350);
}

TEST_F(Mating, SinglePointDropsWhatTheLongerParentLacksAndTheShorterOnesTail) {
    // Equal sizes: the other parent is A and b's gene 3, below a's 4, is skipped; a's 4 remains
    // when b's list ends and is dropped too.
    auto p = genome_with({{1, 4, 1}, {2, 4, 2}, {3, 4, 3}});
    auto q = genome_with({{1, 4, 1}, {2, 4, 2}, {1, 5, 4}});
    // Six seeds give the same child, so the result does not depend on the drawn crossover point.
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        seed_random(seed);
        std::unique_ptr<Genome> child(p->mate_single_point(q.get(), 1));
        EXPECT_EQ(innovations_of(*child), (std::vector<double>{1, 2}));
    }
    // p shorter: p is A; b's genes past the point come from q and p's 3 is dropped.
    auto longer = genome_with({{1, 4, 1}, {2, 4, 2}, {1, 5, 4}, {2, 5, 5}});
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        seed_random(seed);
        std::unique_ptr<Genome> child(p->mate_single_point(longer.get(), 1));
        EXPECT_EQ(innovations_of(*child), (std::vector<double>{1, 2, 4, 5}));
        expect_self_contained(*child, *p, *longer);
    }
}

TEST_F(Mating, SinglePointWithAGenelessParentCopiesTheOther) {
    auto empty = genome_with({});
    auto full = genome_with({{1, 4, 1}, {2, 4, 2}});
    // The geneless parent is not simply chosen as the child: the child takes both of full's genes.
    std::unique_ptr<Genome> child(empty->mate_single_point(full.get(), 1));
    EXPECT_EQ(innovations_of(*child), (std::vector<double>{1, 2}));
}

}  // namespace
