/*
 * Tests for the layered-network population helpers: creating, ranking, breeding, printing and
 * destroying a list of networks. The fixture owns a list of networks that TearDown destroys, fills
 * it with scored networks, and runs reproduceNets on it while standard output is captured. Each
 * test then reads the list order: the kept networks first, best first, and the newly bred children
 * after them. Several tests reseed the generator to show that reproduction draws the same values
 * as direct construction or crossover.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <list>
#include <vector>

#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"
#include "layered_test_support.h"
#include "neat/neat_random.h"

namespace {

using namespace layered_test;

class NetPopulationTest : public ::testing::Test {
  protected:
    // Destroying here frees every network a test left in the list, including the children that
    // reproduction made.
    void TearDown() override { destroyNetPopulation(nets); }

    // Appends one random network per score.
    std::vector<LayeredNet*> addScored(const std::vector<double>& scores) {
        std::vector<LayeredNet*> added;
        for (double score : scores) {
            LayeredNet* net =
                new LayeredNet(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
            net->setScore(score);
            nets.push_back(net);
            added.push_back(net);
        }
        return added;
    }

    // Returns only what reproduceNets printed, which is the best and average line.
    std::string reproduce(int populationSize) {
        CoutCapture capture;
        reproduceNets(nets, populationSize);
        return capture.text();
    }

    std::vector<LayeredNet*> order() const { return {nets.begin(), nets.end()}; }

    std::list<LayeredNet*> nets;
};

// Whether every weight of child is parent's or one mutation step from it.
bool isCopyOf(const LayeredNet& child, const LayeredNet& parent) {
    const std::vector<float> c = neuronWeights(child);
    const std::vector<float> p = neuronWeights(parent);
    if (c.size() != p.size()) {
        return false;
    }
    for (size_t i = 0; i < c.size(); ++i) {
        // A child counts as a copy when each weight lies within 0.1 of the parent's; the 1e-6
        // allows for float rounding.
        if (std::abs(c[i] - p[i]) > 0.1f + 1e-6f) {
            return false;
        }
    }
    return true;
}

// The comparison is a strict greater-than: equal scores give false, and a NaN on either side gives
// false both ways.
TEST(NetFitnessGreater, OrdersHigherScoresFirstAndNanNowhere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a, b;
        bool greater;
    } cases[] = {{2, 1, true},    {1, 2, false},   {1, 1, false},    {-1, -2, true},
                 {nan, 1, false}, {1, nan, false}, {nan, nan, false}};
    LayeredNet a(1, NET_HIDDEN_SPEC, 1, LAYERED_SIGMOID);
    LayeredNet b(1, NET_HIDDEN_SPEC, 1, LAYERED_SIGMOID);
    for (const Case& c : cases) {
        a.setScore(c.a);
        b.setScore(c.b);
        EXPECT_EQ(netFitnessGreater(&a, &b), c.greater) << c.a << " vs " << c.b;
    }
}

TEST_F(NetPopulationTest, CreatesTheRunsShapeWithTheSameDrawsAsDirectConstruction) {
    seed_random(1);
    createNetPopulation(nets, 4);
    ASSERT_EQ(nets.size(), 4u);
    // Reseeding before building the expected networks one at a time only matches if
    // createNetPopulation makes its networks in list order and draws nothing else between them.
    seed_random(1);
    for (LayeredNet* net : nets) {
        LayeredNet expected(15, NET_HIDDEN_SPEC, 11, LAYERED_SIGMOID);
        EXPECT_EQ(net->getNumInputs(), 15);
        EXPECT_EQ(net->getNumOutputs(), 11);
        ASSERT_EQ(net->getNumHiddenLayers(), 2);
        EXPECT_EQ(net->getHiddenLayerSizes()[0], 5);
        EXPECT_EQ(net->getHiddenLayerSizes()[1], 5);
        EXPECT_EQ(net->getActivation(), LAYERED_SIGMOID);
        EXPECT_EQ(savedText(*net), savedText(expected));
    }
}

TEST_F(NetPopulationTest, FourNetworksKeepTheBestHalfAndBreedTheBest) {
    const std::vector<LayeredNet*> n = addScored({1, 4, 3, 2});
    // The average is taken over all four scores: (1 + 4 + 3 + 2) / 4 = 2.5.
    EXPECT_EQ(reproduce(4), ".   Best: 4.   Average: 2.5\n");
    const std::vector<LayeredNet*> after = order();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], n[1]);
    EXPECT_EQ(after[1], n[2]);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(after[i]->getScore(), 0.0);
        EXPECT_TRUE(isCopyOf(*after[i], *n[1])) << i;
        // Both children come from the best network alone, so neither is a copy of the second
        // survivor.
        EXPECT_FALSE(isCopyOf(*after[i], *n[2])) << i;
    }
    // The two children of one parent differ, so the breeding step does not produce identical
    // twins.
    EXPECT_NE(neuronWeights(*after[2]), neuronWeights(*after[3]));
}

TEST_F(NetPopulationTest, ChildrenAreMadeByCrossoverThenBuiltFirstChildFirst) {
    addScored({1, 4, 3, 2});
    // Seeding the same value before reproduce and before the direct crossover shows that sorting
    // and keeping draw nothing before the first crossover.
    seed_random(99);
    reproduce(4);
    const std::vector<LayeredNet*> after = order();

    seed_random(99);
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    // The best network is crossed with itself. The first child becomes the third network in the
    // list and the second child the fourth.
    crossoverLayeredNets(after[0], after[0], &child1, &child2);
    LayeredNet expected1(child1, LAYERED_SIGMOID);
    LayeredNet expected2(child2, LAYERED_SIGMOID);
    delete child1;
    delete child2;
    EXPECT_EQ(savedText(*after[2]), savedText(expected1));
    EXPECT_EQ(savedText(*after[3]), savedText(expected2));
}

TEST_F(NetPopulationTest, EqualScoresKeepTheirOrder) {
    const std::vector<LayeredNet*> n = addScored({5, 2, 5, 2});
    reproduce(4);
    const std::vector<LayeredNet*> after = order();
    EXPECT_EQ(after[0], n[0]);
    // The two 5s keep their original order, so the ranking is stable.
    EXPECT_EQ(after[1], n[2]);
    EXPECT_TRUE(isCopyOf(*after[2], *n[0]));

    destroyNetPopulation(nets);
    // With eight equal scores the first four networks survive in insertion order.
    const std::vector<LayeredNet*> same = addScored({1, 1, 1, 1, 1, 1, 1, 1});
    reproduce(8);
    const std::vector<LayeredNet*> kept = order();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kept[i], same[i]) << i;
    }
}

TEST_F(NetPopulationTest, SixtyFourNetworksStaySixtyFour) {
    seed_random(1);
    createNetPopulation(nets, 64);
    for (int generation = 0; generation < 3; ++generation) {
        int i = 0;
        std::vector<LayeredNet*> byScore(64);
        for (LayeredNet* net : nets) {
            // Distinct scores in a shuffled order.
            const int rank = (i * 37 + generation) % 64;
            net->setScore(rank);
            // byScore[0] is the network with rank 63, so byScore is sorted from best to worst.
            byScore[63 - rank] = net;
            ++i;
        }
        reproduce(64);
        const std::vector<LayeredNet*> after = order();
        ASSERT_EQ(after.size(), 64u);
        for (int k = 0; k < 32; ++k) {
            EXPECT_EQ(after[k], byScore[k]) << k;
        }
        for (int k = 32; k < 64; ++k) {
            EXPECT_EQ(after[k]->getScore(), 0.0);
            // Each of the top 16 parents breeds two adjacent children: k = 32 and 33 come from
            // byScore[0], and k = 62 and 63 from byScore[15].
            EXPECT_TRUE(isCopyOf(*after[k], *byScore[(k - 32) / 2])) << k;
        }
    }
}

struct PrintCase {
    const char* name;
    std::vector<double> scores;
    const char* line;
};

// gtest uses this to show a case by its name instead of dumping its bytes.
void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class NetPopulationPrintTest : public NetPopulationTest,
                               public ::testing::WithParamInterface<PrintCase> {};

TEST_P(NetPopulationPrintTest, PrintsBestAndAverageOverThePopulationSize) {
    addScored(GetParam().scores);
    // The population size passed is the number of scores, so the average divides by the full
    // count.
    EXPECT_EQ(reproduce(static_cast<int>(GetParam().scores.size())), GetParam().line);
}

// SixSignificantDigits: 13.64159265 / 4 = 3.41039816, printed with six significant digits as
// 3.4104. Large: 1234567 needs an exponent at precision 6, and the average 308641.75 rounds to
// 308642.
INSTANTIATE_TEST_SUITE_P(
    Lines, NetPopulationPrintTest,
    ::testing::Values(
        PrintCase{"Whole", {1, 4, 3, 2}, ".   Best: 4.   Average: 2.5\n"},
        PrintCase{"SixSignificantDigits",
                  {10.5, 3.14159265, 0, 0},
                  ".   Best: 10.5.   Average: 3.4104\n"},
        PrintCase{"Negative", {-4, -1.5, -2, -3}, ".   Best: -1.5.   Average: -2.625\n"},
        PrintCase{"Large", {1234567, 0, 0, 0}, ".   Best: 1.23457e+06.   Average: 308642\n"},
        PrintCase{
            "Eight", {0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2}, ".   Best: 2.   Average: 1.125\n"}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

TEST_F(NetPopulationTest, LineKeepsTheDefaultFormatWhateverTheStreamWasLeftWith) {
    addScored({1, 4, 3, 2});
    CoutCapture capture;
    std::cout << std::fixed << std::setprecision(2);
    reproduceNets(nets, 4);
    // These restore the default floating format and precision on std::cout so that later tests do
    // not inherit the fixed format.
    std::cout.unsetf(std::ios::floatfield);
    std::cout.precision(6);
    EXPECT_EQ(capture.text(), ".   Best: 4.   Average: 2.5\n");
}

TEST_F(NetPopulationTest, ScoreThatIsNotANumberSortsLast) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The top four finite scores are 5, 3, 2 and 1, at indexes 7, 2, 4 and 1. Neither NaN ranks
    // among the kept half.
    const std::vector<LayeredNet*> n = addScored({nan, 1, 3, nan, 2, 0, -1, 5});
    reproduce(8);
    const std::vector<LayeredNet*> after = order();
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after[0], n[7]);
    EXPECT_EQ(after[1], n[2]);
    EXPECT_EQ(after[2], n[4]);
    EXPECT_EQ(after[3], n[1]);
}

class NetPopulationOddSizeTest : public NetPopulationTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(NetPopulationOddSizeTest, KeepsThePopulationSizeAndTheBest) {
    const int size = GetParam();
    seed_random(1);
    createNetPopulation(nets, size);
    for (int generation = 0; generation < 4; ++generation) {
        int i = 0;
        LayeredNet* best = nullptr;
        for (LayeredNet* net : nets) {
            // For size 6 the modulus is 7, so every network gets the same score. The strict > then
            // picks the first network, and the check relies on the stable order keeping it in
            // front.
            net->setScore((i * 7 + generation) % (size + 1));
            if (!best || net->getScore() > best->getScore()) {
                best = net;
            }
            ++i;
        }
        reproduce(size);
        ASSERT_EQ(nets.size(), static_cast<size_t>(size));
        EXPECT_EQ(nets.front(), best);
    }
}

INSTANTIATE_TEST_SUITE_P(NotMultiplesOfFour, NetPopulationOddSizeTest,
                         ::testing::Values(1, 2, 3, 5, 6, 7, 9, 10));

TEST_F(NetPopulationTest, ShortListGrowsBackFromItsSurvivors) {
    const std::vector<LayeredNet*> n = addScored({1, 2});
    // With two survivors and a target of eight, parents take turns with two children each: i = 2,
    // 3 from after[0], 4, 5 from after[1], and 6, 7 from after[0] again.
    reproduce(8);
    const std::vector<LayeredNet*> after = order();
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after[0], n[1]);
    EXPECT_EQ(after[1], n[0]);
    for (int i = 2; i < 8; ++i) {
        EXPECT_TRUE(isCopyOf(*after[i], *after[(i - 2) / 2 % 2])) << i;
    }
}

TEST_F(NetPopulationTest, EmptyPopulationPrintsZerosAndStaysEmpty) {
    createNetPopulation(nets, 0);
    EXPECT_TRUE(nets.empty());
    // An empty list prints zeros instead of dividing by zero.
    EXPECT_EQ(reproduce(0), ".   Best: 0.   Average: 0\n");
    EXPECT_TRUE(nets.empty());
    // A negative size makes no networks at all.
    createNetPopulation(nets, -4);
    EXPECT_EQ(reproduce(-4), ".   Best: 0.   Average: 0\n");
    EXPECT_TRUE(nets.empty());
}

TEST_F(NetPopulationTest, DestroyEmptiesTheListAndLeavesAnEmptyOneAlone) {
    createNetPopulation(nets, 6);
    destroyNetPopulation(nets);
    EXPECT_TRUE(nets.empty());
    // Destroying an already empty list does nothing, which TearDown relies on after this test.
    destroyNetPopulation(nets);
    EXPECT_TRUE(nets.empty());
}

}  // namespace
