/*
 * Tests LayeredNeuron on its own. A neuron with no inputs just holds the output set on it. A
 * neuron with inputs multiplies each input's output by its weight, sums them in float, and passes
 * the sum through its activation on update. OneInputNeuron wires one input neuron to one weighted
 * neuron so a chosen sum can be fed straight to an activation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layered_net/LayeredActivation.h"
#include "layered_net/LayeredNeuron.h"

namespace {

// One input neuron feeding a neuron with one weight, so the weighted sum is input * weight.
struct OneInputNeuron {
    // The members are initialised in declaration order, so input and inputs exist before neuron's
    // constructor reads them. weight is a parameter that ends with this constructor, so neuron has
    // to keep its own copy.
    explicit OneInputNeuron(int activation, float weight = 1.0f)
        : input(0, nullptr, nullptr, activation),
          inputs{&input},
          neuron(1, inputs, &weight, activation) {}
    // With the default weight of 1 the weighted sum equals sum, so the output is the activation of
    // sum itself.
    float outputFor(float sum) {
        input.setOutput(sum);
        neuron.update();
        return neuron.getOutput();
    }
    LayeredNeuron input;
    LayeredNeuron* inputs[1];
    LayeredNeuron neuron;
};

// The same scaled sigmoid, computed in double and rounded once to float.
float sigmoidOf(double s) {
    return static_cast<float>(2.0 * (1.0 / (1.0 + std::exp(-s))) - 1.0);
}

struct ActivationCase {
    const char* name;
    int activation;
    float sum;
    float expected;
};

void PrintTo(const ActivationCase& c, std::ostream* os) {
    *os << c.name;
}

class LayeredActivationTest : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(LayeredActivationTest, SquashesTheWeightedSum) {
    const ActivationCase& c = GetParam();
    OneInputNeuron cell(c.activation);
    EXPECT_EQ(cell.outputFor(c.sum), c.expected);
}

// Activation codes 3 and 42 have no named constant here, and the cases expect both to pass the sum
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    AllActivations, LayeredActivationTest,
    ::testing::Values(ActivationCase{"SigmoidOfZero", LAYERED_SIGMOID, 0.0f, 0.0f},
                      ActivationCase{"SineOfZero", LAYERED_SINE, 0.0f, 0.0f},
                      ActivationCase{"SignOfZeroIsPlusOne", LAYERED_SIGN, 0.0f, 1.0f},
                      ActivationCase{"IdentityOfZero", 3, 0.0f, 0.0f},
                      ActivationCase{"Sigmoid", LAYERED_SIGMOID, 0.5f, sigmoidOf(0.5)},
                      ActivationCase{"SigmoidOfNegative", LAYERED_SIGMOID, -2.0f, sigmoidOf(-2.0)},
                      ActivationCase{"Sine", LAYERED_SINE, 0.75f,
                                     static_cast<float>(std::sin(0.75))},
                      ActivationCase{"SignOfNegative", LAYERED_SIGN, -0.001f, -1.0f},
                      ActivationCase{"SignOfPositive", LAYERED_SIGN, 7.0f, 1.0f},
                      ActivationCase{"UnknownIsIdentity", 42, -3.25f, -3.25f}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

TEST(LayeredNeuron, SumIsRoundedToSinglePrecisionAfterEveryTerm) {
    LayeredNeuron a(0, nullptr, nullptr, 3);
    LayeredNeuron b(0, nullptr, nullptr, 3);
    LayeredNeuron c(0, nullptr, nullptr, 3);
    a.setOutput(1.0f);
    b.setOutput(1e-8f);
    c.setOutput(-1.0f);
    LayeredNeuron* inputs[] = {&a, &b, &c};
    const float weights[] = {1.0f, 1.0f, 1.0f};
    // The terms are added in order: 1 + 1e-8 - 1.
    LayeredNeuron sum(3, inputs, weights, 3);
    sum.update();
    // In double precision the tiny term would survive; in float it is lost at 1 + 1e-8.
    EXPECT_EQ(sum.getOutput(), 0.0f);
}

TEST(LayeredNeuron, InputNeuronKeepsItsOutputOnUpdate) {
    LayeredNeuron input(0, nullptr, nullptr, LAYERED_SIGMOID);
    // An input neuron starts at output 0 and holds no weights.
    EXPECT_EQ(input.getOutput(), 0.0f);
    EXPECT_EQ(input.getWeights(), nullptr);
    input.setOutput(5.0f);
    input.update();
    EXPECT_EQ(input.getOutput(), 5.0f);
}

TEST(LayeredNeuron, CopiesItsInputsAndWeights) {
    LayeredNeuron a(0, nullptr, nullptr, 3);
    LayeredNeuron b(0, nullptr, nullptr, 3);
    a.setOutput(2.0f);
    b.setOutput(3.0f);
    LayeredNeuron* inputs[] = {&a, &b};
    float weights[] = {0.5f, -1.0f};
    LayeredNeuron neuron(2, inputs, weights, 3);
    // The caller's arrays may go away or change after construction.
    weights[0] = 100.0f;
    inputs[0] = &b;
    neuron.update();
    // 2*0.5 + 3*-1 = -2, using the arrays as they were at construction.
    EXPECT_EQ(neuron.getOutput(), 2.0f * 0.5f + 3.0f * -1.0f);
    EXPECT_EQ(neuron.getWeights()[0], 0.5f);
    EXPECT_NE(neuron.getWeights(), weights);
}

}  // namespace
