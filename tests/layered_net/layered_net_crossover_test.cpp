/*
 * Tests crossoverLayeredNets, which breeds two children from two layered networks. The split tests
 * build parents whose every weight is -0.5 (a) or 0.5 (b), so the sign of a child's weights tells
 * which parent each neuron came from; sourcesOf turns that into one letter per neuron. Those cases
 * seed the generator so that the split fraction comes from chosen draws, then compare child 1 with
 * an expected pattern and child 2 with its complement. The other tests rebuild the expected
 * children by hand and check where the generator is left, cross a network with itself, and cross
 * parents of different shapes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "layered_net/LayeredNet.h"
#include "layered_test_support.h"
#include "neat/neat_random.h"

namespace {

using namespace layered_test;

// Every weight is the given text, read through a weight file from layered_test; the file is closed
// once the constructor has read from it.
std::unique_ptr<LayeredNet> uniformNet(int numInputs, const std::vector<int>& hiddenSizes,
                                       int numOutputs, const std::string& weight) {
    FILE* file = fileWith(uniformWeightFile(numInputs, hiddenSizes, numOutputs, weight));
    auto net = std::make_unique<LayeredNet>(numInputs, hiddenSizes.data(), numOutputs, file,
                                            LAYERED_SIGMOID);
    std::fclose(file);
    return net;
}

// Which parent each neuron of a child came from, one string per weight layer: parent a holds
// -0.5 everywhere and b 0.5, and a mutation moves a weight by at most 0.1.
std::vector<std::string> sourcesOf(const LayeredNetWeights& child) {
    std::vector<std::string> sources;
    // Indices run from 0 to getNumHiddenLayers inclusive, so the output layer is the last pattern.
    for (int layer = 0; layer <= child.getNumHiddenLayers(); ++layer) {
        std::string pattern;
        for (int j = 0; j < child.getLayerSize(layer); ++j) {
            const float* w = child.getNeuronWeights(layer, j);
            // A neuron is named after the sign of its first weight; any weight of the other sign
            // makes it '?'. On weights of ±0.5 a mutation cannot flip a sign, so '?' appears only
            // when one neuron mixes both parents.
            char source = w[0] < 0.0f ? 'a' : 'b';
            for (int k = 0; k < child.getLayerInputs(layer); ++k) {
                if ((w[k] < 0.0f ? 'a' : 'b') != source) {
                    source = '?';
                }
            }
            pattern.push_back(source);
        }
        sources.push_back(pattern);
    }
    return sources;
}

// Swaps a and b; any other letter, '?' included, becomes 'a', so this is applied only to expected
// patterns, which hold just a and b.
std::string complement(std::string pattern) {
    for (char& c : pattern) {
        c = c == 'a' ? 'b' : 'a';
    }
    return pattern;
}

struct SplitCase {
    const char* name;
    int r1, r2;  // The two draws that make the split fraction.
    // Spec form: the count of hidden layers, then each size, so {2, 3, 8} is two hidden layers of
    // 3 and 8.
    std::vector<int> hiddenSizes;
    int numOutputs;
    // One pattern per weight layer, hidden layers first and the output layer last.
    std::vector<std::string> child1;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class LayeredCrossoverSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LayeredCrossoverSplitTest, Child1TakesTheFirstNeuronsOfAAndChild2IsTheComplement) {
    const SplitCase& c = GetParam();
    auto a = uniformNet(3, c.hiddenSizes, c.numOutputs, "-0.5");
    auto b = uniformNet(3, c.hiddenSizes, c.numOutputs, "0.5");
    // The crossover takes its split fraction from the next two draws, so the seed must be set to
    // give r1 and r2 first.
    ASSERT_TRUE(seedForDraws(c.r1, c.r2));
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    crossoverLayeredNets(a.get(), b.get(), &child1, &child2);
    // Both children belong to the caller.
    std::unique_ptr<LayeredNetWeights> own1(child1), own2(child2);

    EXPECT_EQ(sourcesOf(*child1), c.child1);
    std::vector<std::string> expected2;
    for (const std::string& pattern : c.child1) {
        expected2.push_back(complement(pattern));
    }
    EXPECT_EQ(sourcesOf(*child2), expected2);
    EXPECT_EQ(child1->getNumInputs(), 3);
    EXPECT_EQ(child2->getNumOutputs(), c.numOutputs);
}

// Child 1 takes neuron j from a when j < x·n. 'aaabb' for n = 5 means 2 < 5x ≤ 3. In the last case
// 'aab', 'aaaabbbb' and 'aabb' for n = 3, 8 and 4 all hold for any x in (0.375, 0.5], so one
// fraction serves layers of every size.
INSTANTIATE_TEST_SUITE_P(
    SplitFractions, LayeredCrossoverSplitTest,
    ::testing::Values(
        SplitCase{"FractionZeroTakesAllOfB", 0, 32767, {2, 5, 5}, 5, {"bbbbb", "bbbbb", "bbbbb"}},
        SplitCase{"FractionOneTakesAllOfA", 32767, 0, {2, 5, 5}, 5, {"aaaaa", "aaaaa", "aaaaa"}},
        SplitCase{"HalfOfFiveTakesThreeOfA", 1234, 1234, {2, 5, 5}, 5, {"aaabb", "aaabb", "aaabb"}},
        SplitCase{"OneFractionServesLayersOfEverySize",
                  20000,
                  20000,
                  {2, 3, 8},
                  4,
                  {"aab", "aaaabbbb", "aabb"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(LayeredCrossover, DrawsTheSplitThenMutatesChild1ThenChild2) {
    seed_random(9);
    const int hiddenSizes[] = {2, 5, 5};
    LayeredNet a(15, hiddenSizes, 11, LAYERED_SIGMOID);
    LayeredNet b(15, hiddenSizes, 11, LAYERED_SIGMOID);
    // Seeding after the parents are built makes the split draws the first after seed 4242, both
    // here and at the crossover below.
    seed_random(4242);
    const std::vector<int> split = {random_int(), random_int()};
    const float x = fraction(split[0], split[1]);

    // The children a crossover must give with that split, made by hand.
    LayeredNeuronTable chosen1(4), chosen2(4);
    // Entry 0 of each table stays empty; layers 1 to 3 are the three weight layers, which the
    // children index as 0 to 2 below.
    for (int layer = 1; layer < 4; ++layer) {
        const int n = static_cast<int>(a.getLayers()[layer].size());
        for (int j = 0; j < n; ++j) {
            // With n = 5 and x = 0.5, j < 2.5 takes neurons 0, 1 and 2 from a.
            const bool fromA = static_cast<float>(j) < x * static_cast<float>(n);
            chosen1[layer].push_back(fromA ? a.getLayers()[layer][j] : b.getLayers()[layer][j]);
            chosen2[layer].push_back(fromA ? b.getLayers()[layer][j] : a.getLayers()[layer][j]);
        }
    }
    // expected1 is built before expected2, so whatever draws their construction makes come in that
    // order, and the crossover must make them in the same order to match every weight.
    const LayeredNetWeights expected1(15, 11, 2, hiddenSizes + 1, chosen1);
    const LayeredNetWeights expected2(15, 11, 2, hiddenSizes + 1, chosen2);
    // The draw after both children; the check at the end requires the crossover to leave the
    // generator at this same point.
    const int after = random_int();

    seed_random(4242);
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    crossoverLayeredNets(&a, &b, &child1, &child2);
    std::unique_ptr<LayeredNetWeights> own1(child1), own2(child2);
    for (int layer = 0; layer <= 2; ++layer) {
        for (int j = 0; j < child1->getLayerSize(layer); ++j) {
            for (int k = 0; k < child1->getLayerInputs(layer); ++k) {
                EXPECT_EQ(child1->getNeuronWeights(layer, j)[k],
                          expected1.getNeuronWeights(layer, j)[k]);
                EXPECT_EQ(child2->getNeuronWeights(layer, j)[k],
                          expected2.getNeuronWeights(layer, j)[k]);
            }
        }
    }
    EXPECT_EQ(random_int(), after);
}

// Both children start as copies of the parent, so every difference from it comes from mutation.
TEST(LayeredCrossover, CrossingANetworkWithItselfGivesTwoSeparatelyMutatedCopies) {
    seed_random(11);
    const int hiddenSizes[] = {2, 5, 5};
    LayeredNet parent(15, hiddenSizes, 11, LAYERED_SIGMOID);
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    crossoverLayeredNets(&parent, &parent, &child1, &child2);
    std::unique_ptr<LayeredNetWeights> own1(child1), own2(child2);
    // The comparison relies on neuronWeights listing the parent's weights in the layer, neuron,
    // input order of the loops below; the ASSERT_EQ checks at least that the counts match.
    const std::vector<float> original = neuronWeights(parent);
    std::vector<float> first, second;
    for (int layer = 0; layer <= 2; ++layer) {
        for (int j = 0; j < child1->getLayerSize(layer); ++j) {
            for (int k = 0; k < child1->getLayerInputs(layer); ++k) {
                first.push_back(child1->getNeuronWeights(layer, j)[k]);
                second.push_back(child2->getNeuronWeights(layer, j)[k]);
            }
        }
    }
    ASSERT_EQ(first.size(), original.size());
    int changed1 = 0, changed2 = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        // 1e-6 allows for float rounding of a move of exactly 0.1.
        EXPECT_LE(std::abs(first[i] - original[i]), 0.1f + 1e-6f);
        EXPECT_LE(std::abs(second[i] - original[i]), 0.1f + 1e-6f);
        changed1 += first[i] != original[i];
        changed2 += second[i] != original[i];
    }
    EXPECT_GT(changed1, 0);
    EXPECT_GT(changed2, 0);
    EXPECT_NE(first, second);
}

TEST(LayeredCrossover, ParentsOfDifferentShapesNeverReadPastTheSmallerOne) {
    auto a = uniformNet(3, {2, 5, 5}, 5, "-0.5");
    // b's last hidden layer has 1 neuron where a's has 5, so a neuron taken from b past its first
    // would not exist.
    auto b = uniformNet(3, {2, 5, 1}, 5, "0.5");
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    crossoverLayeredNets(a.get(), b.get(), &child1, &child2);
    std::unique_ptr<LayeredNetWeights> own1(child1), own2(child2);
    // Only a is bred from, in a's shape.
    EXPECT_EQ(sourcesOf(*child1), (std::vector<std::string>{"aaaaa", "aaaaa", "aaaaa"}));
    EXPECT_EQ(sourcesOf(*child2), (std::vector<std::string>{"aaaaa", "aaaaa", "aaaaa"}));
}

}  // namespace
