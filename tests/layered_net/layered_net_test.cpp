/*
 * Tests LayeredNet's construction, random weights, mutated weight copy, evaluation and debug
 * print, together with the LayeredNetWeights set the network owns. A network keeps a table of
 * input, hidden and output neurons, and each non-input neuron holds one weight per neuron of the
 * layer before. getWeights returns a separate set: a copy of those weights in which some weights
 * have been stepped. Tests that need exact random values reseed the shared generator and replay
 * the draws with difference, fraction and seedWhere. Evaluation tests load small fixtures with
 * known weights and compare outputs worked out by hand for each activation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "layered_net/LayeredNet.h"
#include "layered_test_support.h"
#include "neat/neat_random.h"

namespace {

using namespace layered_test;

const int kSpec[] = {2, 5, 5};

// Every weight of a set in construction order.
std::vector<float> setWeights(const LayeredNetWeights& set) {
    std::vector<float> weights;
    // Set layer indices run from 0 up to and including the hidden-layer count, so the last index
    // is the output layer, and each layer's input count is the size of the layer before.
    for (int layer = 0; layer <= set.getNumHiddenLayers(); ++layer) {
        for (int j = 0; j < set.getLayerSize(layer); ++j) {
            const float* w = set.getNeuronWeights(layer, j);
            weights.insert(weights.end(), w, w + set.getLayerInputs(layer));
        }
    }
    return weights;
}

// Whether copy is what the mutating copy can make of original: itself, or one step, clamped.
bool isMutationOf(float copy, float original) {
    // The step is computed in float, like the copy's, so an exact == comparison is meaningful.
    const float up = original + 0.1f;
    const float down = original - 0.1f;
    return copy == original || copy == (up > 1.0f ? 1.0f : up) ||
           copy == (down < -1.0f ? -1.0f : down);
}

void expectMutatedCopy(const std::vector<float>& copy, const std::vector<float>& original) {
    ASSERT_EQ(copy.size(), original.size());
    int changed = 0;
    for (size_t i = 0; i < copy.size(); ++i) {
        EXPECT_TRUE(isMutationOf(copy[i], original[i]))
            << i << ": " << copy[i] << " from " << original[i];
        // The bool adds 1 for each weight that moved.
        changed += copy[i] != original[i];
    }
    // About one weight in eight steps; none or all would mean the copy is not mutated.
    EXPECT_GT(changed, 0);
    // With 155 weights and about one in eight stepping, roughly 19 change, well under the half
    // bound.
    EXPECT_LT(changed, static_cast<int>(copy.size()) / 2);
}

std::unique_ptr<LayeredNet> loadNet(const std::string& text, int numInputs,
                                    const std::vector<int>& hiddenSizes, int numOutputs,
                                    int activation) {
    FILE* file = fileWith(text);
    auto net =
        std::make_unique<LayeredNet>(numInputs, hiddenSizes.data(), numOutputs, file, activation);
    std::fclose(file);
    return net;
}

TEST(LayeredNetShape, FifteenInputsTwoHiddenLayersOfFiveAndElevenOutputs) {
    seed_random(1);
    LayeredNet net(15, kSpec, 11, LAYERED_SIGMOID);
    const LayeredNeuronTable& layers = net.getLayers();
    // Four layers: inputs, two hidden layers and outputs. Input neurons take no inputs, and every
    // other layer takes the whole layer before it.
    ASSERT_EQ(layers.size(), 4u);
    const size_t sizes[] = {15, 5, 5, 11};
    const int inputs[] = {0, 15, 5, 5};
    for (int layer = 0; layer < 4; ++layer) {
        ASSERT_EQ(layers[layer].size(), sizes[layer]);
        for (const LayeredNeuron* neuron : layers[layer]) {
            EXPECT_EQ(neuron->getNumInputs(), inputs[layer]);
        }
    }
    const std::vector<float> weights = neuronWeights(net);
    // 15*5 + 5*5 + 5*11 = 155.
    EXPECT_EQ(weights.size(), 155u);
    for (float w : weights) {
        EXPECT_GE(w, -1.0f);
        EXPECT_LE(w, 1.0f);
    }
    EXPECT_EQ(net.getScore(), 0.0);

    // The set lists only hidden and output layers: index 0 is the first hidden layer with 15
    // inputs, and index 2 is the output layer with 5.
    const LayeredNetWeights& set = *net.getWeights();
    EXPECT_EQ(set.getNumInputs(), 15);
    EXPECT_EQ(set.getNumOutputs(), 11);
    ASSERT_EQ(set.getNumHiddenLayers(), 2);
    EXPECT_EQ(set.getLayerSize(0), 5);
    EXPECT_EQ(set.getLayerInputs(0), 15);
    EXPECT_EQ(set.getLayerSize(2), 11);
    EXPECT_EQ(set.getLayerInputs(2), 5);
    for (float w : setWeights(set)) {
        EXPECT_GE(w, -1.0f);
        EXPECT_LE(w, 1.0f);
    }
}

TEST(LayeredNetShape, HiddenLayersOfDifferentSizesFeedEachOtherWhole) {
    const int hiddenSizes[] = {2, 3, 8};
    LayeredNet net(4, hiddenSizes, 2, LAYERED_SIGMOID);
    const LayeredNeuronTable& layers = net.getLayers();
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[1].size(), 3u);
    ASSERT_EQ(layers[2].size(), 8u);
    // The second hidden layer reads all 3 neurons of the first, and the outputs read all 8 of the
    // second.
    for (const LayeredNeuron* neuron : layers[2]) {
        EXPECT_EQ(neuron->getNumInputs(), 3);
    }
    for (const LayeredNeuron* neuron : layers[3]) {
        EXPECT_EQ(neuron->getNumInputs(), 8);
    }
    EXPECT_EQ(neuronWeights(net).size(), 4u * 3 + 3 * 8 + 8 * 2);
}

TEST(LayeredNetRandomWeights, DrawsEveryWeightInOrderThenTheMutatingCopy) {
    seed_random(1);
    LayeredNet net(15, kSpec, 11, LAYERED_SIGMOID);
    // The draw that follows construction; comparing it with a replay below shows that construction
    // used no draws beyond those expected.
    const int after = random_int();

    seed_random(1);
    std::vector<float> expected;
    // Each weight takes two draws in order, r1 then r2, giving (r1 - r2) / 32767, which stays in
    // [-1, 1] for 15-bit draws.
    for (int i = 0; i < 155; ++i) {
        const int r1 = random_int();
        const int r2 = random_int();
        expected.push_back(difference(r1, r2));
    }
    EXPECT_EQ(neuronWeights(net), expected);
    std::vector<float> expectedCopy;
    // The copy's draws come only after every weight has been drawn, and they go through the
    // weights in the same order.
    for (float w : expected) {
        expectedCopy.push_back(mutatedLayeredWeight(w));
    }
    EXPECT_EQ(setWeights(*net.getWeights()), expectedCopy);
    EXPECT_EQ(random_int(), after);
}

TEST(LayeredNetRandomWeights, SameSeedGivesTheSameNetwork) {
    seed_random(77);
    LayeredNet first(15, kSpec, 11, LAYERED_SIGMOID);
    seed_random(77);
    LayeredNet second(15, kSpec, 11, LAYERED_SIGMOID);
    // Both the neurons and the copy depend on the seed alone.
    EXPECT_EQ(neuronWeights(first), neuronWeights(second));
    EXPECT_EQ(setWeights(*first.getWeights()), setWeights(*second.getWeights()));
}

// A starting weight, the direction to force the step, and the weight expected after that step.
struct MutationCase {
    const char* name;
    float weight;
    bool up;
    float expected;
};

void PrintTo(const MutationCase& c, std::ostream* os) {
    *os << c.name;
}

class LayeredWeightMutationTest : public ::testing::TestWithParam<MutationCase> {};

TEST_P(LayeredWeightMutationTest, StepsByOneTenthAndClampsToOne) {
    const MutationCase& c = GetParam();
    std::vector<int> draws;
    seedWhere(5, [&](const std::vector<int>& d) {
        draws = d;
        // The fraction of two uniform draws is triangular around one half, so fraction <= 0.25
        // holds for about one pair in eight. The second pair's sign then picks the direction, with
        // positive meaning up.
        const bool steps = fraction(d[0], d[1]) <= 0.25f;
        return steps && (difference(d[2], d[3]) > 0.0f) == c.up;
    });
    EXPECT_EQ(mutatedLayeredWeight(c.weight), c.expected);
    // A weight that steps takes four draws.
    EXPECT_EQ(random_int(), draws[4]);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LayeredWeightMutationTest,
    ::testing::Values(MutationCase{"NearOneUpIsExactlyOne", 0.95f, true, 1.0f},
                      MutationCase{"NearMinusOneDownIsExactlyMinusOne", -0.95f, false, -1.0f},
                      MutationCase{"HalfUp", 0.5f, true, 0.6f},
                      MutationCase{"HalfDown", 0.5f, false, 0.4f},
                      MutationCase{"OneUpStaysOne", 1.0f, true, 1.0f},
                      MutationCase{"ZeroDown", 0.0f, false, -0.1f},
                      MutationCase{"AboveOneDownIsOnlyStepped", 1.5f, false, 1.4f},
                      MutationCase{"BelowMinusOneUpIsOnlyStepped", -1.5f, true, -1.4f},
                      MutationCase{"AboveOneUpIsClamped", 1.5f, true, 1.0f}),
    [](const ::testing::TestParamInfo<MutationCase>& info) { return info.param.name; });

TEST(LayeredWeightMutation, WeightThatDoesNotStepIsCopiedUnchangedWithTwoDraws) {
    std::vector<int> draws;
    seedWhere(3, [&](const std::vector<int>& d) {
        draws = d;
        // A seed whose first pair of draws does not trigger a step.
        return fraction(d[0], d[1]) > 0.25f;
    });
    // Outside [-1, 1] and still not clamped: only a step clamps.
    EXPECT_EQ(mutatedLayeredWeight(1.5f), 1.5f);
    // A weight that does not step consumes only the first pair, so the third draw comes next.
    EXPECT_EQ(random_int(), draws[2]);
}

TEST(LayeredWeightMutation, StepsAboutOneWeightInEight) {
    seed_random(1);
    int stepped = 0;
    const int n = 80000;
    for (int i = 0; i < n; ++i) {
        stepped += mutatedLayeredWeight(0.0f) != 0.0f;
    }
    // With p = 0.125 and n = 80000 the standard deviation of the rate is about 0.0012, so 0.01
    // leaves a wide margin.
    EXPECT_NEAR(stepped / static_cast<double>(n), 0.125, 0.01);
}

TEST(LayeredNetWeights, TableOfAnotherShapeIsNotReadPast) {
    LayeredNeuron input(0, nullptr, nullptr, LAYERED_SIGMOID);
    LayeredNeuronTable table{{&input}};  // The shape asks for a hidden and an output layer.
    const int sizes[] = {1};
    // The shape asks for more layers than the table holds; the set must give zero weights for the
    // missing neurons rather than read past the table.
    LayeredNetWeights set(1, 1, 1, sizes, table);
    EXPECT_EQ(set.getNeuronWeights(0, 0)[0], 0.0f);
    EXPECT_EQ(set.getNeuronWeights(1, 0)[0], 0.0f);
}

TEST(LayeredNetFromWeightSet, NeuronsHoldExactlyTheSetsWeightsAndTheNetOwnsAMutatedCopy) {
    seed_random(5);
    LayeredNet parent(15, kSpec, 11, LAYERED_SIGMOID);
    LayeredNetWeights* child1 = nullptr;
    LayeredNetWeights* child2 = nullptr;
    // Crossing the parent with itself yields two weight sets that the caller deletes below.
    crossoverLayeredNets(&parent, &parent, &child1, &child2);
    const std::vector<float> given = setWeights(*child1);

    // The network must take child1's weights into its neurons and build its own mutated copy,
    // which is a different object from child1.
    auto net = std::make_unique<LayeredNet>(child1, LAYERED_SIGMOID);
    EXPECT_EQ(neuronWeights(*net), given);
    EXPECT_NE(net->getWeights(), child1);
    expectMutatedCopy(setWeights(*net->getWeights()), given);
    EXPECT_EQ(net->getScore(), 0.0);
    EXPECT_EQ(net->getActivation(), LAYERED_SIGMOID);

    // The set stays the caller's: the network must not need it once built.
    delete child1;
    delete child2;
    // Evaluating after the deletes checks that the neurons kept their own weights rather than
    // pointing into the deleted set.
    std::vector<float> inputs(15, 0.3f);
    std::vector<float> outputs(11);
    net->evaluate(inputs.data(), outputs.data());
    EXPECT_EQ(neuronWeights(*net), given);
}

struct EvaluationCase {
    const char* name;
    int activation;
    float x0, x1;
    float expected;
};

void PrintTo(const EvaluationCase& c, std::ostream* os) {
    *os << c.name;
}

// Sigmoid scaled to (-1, 1) as 2 / (1 + e^-s) - 1, computed in double and rounded once to float;
// the cases compare it for exact equality.
float sigmoid(double s) {
    return static_cast<float>(2.0 * (1.0 / (1.0 + std::exp(-s))) - 1.0);
}

class LayeredNetEvaluateTest : public ::testing::TestWithParam<EvaluationCase> {};

// small.txt: h0 = x0 + 2 x1, h1 = -x0 + 0.5 x1, output = 3 h0 - 2 h1.
TEST_P(LayeredNetEvaluateTest, FeedsEveryLayerFromTheWholeLayerBefore) {
    const EvaluationCase& c = GetParam();
    auto net = loadNet(readFixture("small.txt"), 2, {1, 2}, 1, c.activation);
    const float inputs[] = {c.x0, c.x1};
    float output = 99.0f;
    net->evaluate(inputs, &output);
    EXPECT_EQ(output, c.expected);
}

// Hand checks with x = (1, 2): h0 = 5, h1 = 0 and the output sum is 15. With x = (0.5, -1): h0 =
// -1.5, h1 = -1 and the sum is -2.5. The sign case at (1, 2) passes h1 = 0, which sign maps to +1,
// so the output is sign(3 - 2) = 1.
INSTANTIATE_TEST_SUITE_P(
    SmallNet, LayeredNetEvaluateTest,
    ::testing::Values(EvaluationCase{"Identity", 3, 1.0f, 2.0f, 15.0f},
                      EvaluationCase{"IdentityNegative", 3, 0.5f, -1.0f, -2.5f},
                      EvaluationCase{"SignOfZeroSumIsPlusOne", LAYERED_SIGN, 1.0f, 2.0f, 1.0f},
                      EvaluationCase{"Sign", LAYERED_SIGN, 0.5f, -1.0f, -1.0f},
                      EvaluationCase{"SigmoidOfZeroInputs", LAYERED_SIGMOID, 0.0f, 0.0f, 0.0f},
                      EvaluationCase{"Sigmoid", LAYERED_SIGMOID, 1.0f, 2.0f,
                                     sigmoid(3.0f * sigmoid(5.0) - 2.0f * sigmoid(0.0))},
                      EvaluationCase{
                          "Sine", LAYERED_SINE, 0.5f, -1.0f,
                          static_cast<float>(std::sin(3.0f * static_cast<float>(std::sin(-1.5)) -
                                                      2.0f * static_cast<float>(std::sin(-1.0))))}),
    [](const ::testing::TestParamInfo<EvaluationCase>& info) { return info.param.name; });

TEST(LayeredNetEvaluate, SecondHiddenLayerReadsTheFirst) {
    // two_hidden.txt: a = 2x, b = -x; c = a + 3b; output = 2c.
    auto net = loadNet(readFixture("two_hidden.txt"), 1, {2, 2, 1}, 1, 3);
    const float input = 1.0f;
    float output = 0.0f;
    net->evaluate(&input, &output);
    EXPECT_EQ(output, -2.0f);
}

TEST(LayeredNetEvaluate, EveryEvaluationStartsFromTheGivenInputsOnly) {
    seed_random(3);
    LayeredNet net(15, kSpec, 11, LAYERED_SIGMOID);
    std::vector<float> a(15), b(15);
    for (int i = 0; i < 15; ++i) {
        a[i] = 0.1f * i - 0.7f;
        b[i] = std::sin(static_cast<float>(i));
    }
    std::vector<float> first(11), other(11), again(11);
    net.evaluate(a.data(), first.data());
    net.evaluate(b.data(), other.data());
    net.evaluate(a.data(), again.data());
    // Evaluating other inputs in between does not change the result for the same inputs, so no sum
    // carries state from an earlier call.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Sigmoid outputs lie strictly inside (-1, 1).
    for (float value : other) {
        EXPECT_GT(value, -1.0f);
        EXPECT_LT(value, 1.0f);
    }
}

TEST(LayeredNetPrintDebug, WritesTheFirstWeightOfTheFirstOutputNeuron) {
    auto net = loadNet(readFixture("small.txt"), 2, {1, 2}, 1, LAYERED_SIGMOID);
    std::string text;
    {
        // The inner scope restores std::cout before the second capture starts, so each capture
        // holds only its own print.
        CoutCapture capture;
        net->printDebug();
        text = capture.text();
    }
    // The value goes through std::cout's default format of six significant digits: 3 prints as 3
    // and 0.1234567 prints as 0.123457.
    EXPECT_EQ(text, "3\n");

    auto precise =
        loadNet(uniformWeightFile(2, {1, 1}, 1, "0.1234567"), 2, {1, 1}, 1, LAYERED_SIGMOID);
    CoutCapture capture;
    precise->printDebug();
    EXPECT_EQ(capture.text(), "0.123457\n");
}

TEST(LayeredNetPrintDebug, NetworkWithoutOutputsWritesNothing) {
    const int hiddenSizes[] = {1, 2};
    // With zero outputs there is no first output neuron to print.
    LayeredNet net(2, hiddenSizes, 0, LAYERED_SIGMOID);
    CoutCapture capture;
    net.printDebug();
    EXPECT_EQ(capture.text(), "");
}

}  // namespace
