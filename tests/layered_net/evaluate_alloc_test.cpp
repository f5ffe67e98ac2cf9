// Counts every allocation of the process (tests/support/allocation_counter), to show that a
// network's evaluation, run once per physics step, allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(LayeredNetEvaluate, AllocatesNothing) {
    LayeredNet net(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    std::vector<float> inputs(NET_NUM_INPUTS, 0.25f);
    std::vector<float> outputs(NET_NUM_OUTPUTS);
    const long before = allocation_count();
    for (int step = 0; step < 1000; ++step) {
        inputs[step % NET_NUM_INPUTS] = static_cast<float>(step) / 1000.0f;
        net.evaluate(inputs.data(), outputs.data());
    }
    const long after = allocation_count();
    EXPECT_EQ(after, before);
    // The counter itself works: building a network allocates.
    LayeredNet other(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    EXPECT_GT(allocation_count(), after);
}

}  // namespace
