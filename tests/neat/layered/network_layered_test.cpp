// The network as the layered-network build compiles it: an input cursor and a firing rule with
// values between 0 and 1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/BuildConfig.h"
#include "neat/Genome.h"
#include "neat/Network.h"
#include "tests/neat/neat_test_support.h"

namespace {

// Tests two behaviours of the layered-network build on one small genome: an input cursor that
// feeds sensor values one at a time and says when none remain, and nodes that fire along a
// logistic curve. The static_assert stops this binary from compiling under any other build.
static_assert(build::kLayeredBuild, "this binary must be built as the layered-network variant");

std::unique_ptr<Genome> genome_with_bias_between_inputs() {
    neat_test::CoutCapture quiet;
    return neat_test::genome_from_text(
        "genomestart 1 node 1 0 1 1 node 2 0 1 3 node 3 0 1 1 node 4 0 0 2 "
        "gene 0 1 4 1 0 1 0 1 genomeend 1");
}

TEST(LayeredNetwork, CursorLoadsTheInputsOneByOneAndSaysWhenItRunsOut) {
    auto genome = genome_with_bias_between_inputs();
    std::unique_ptr<Network> net(genome->build_phenotype(1));
    EXPECT_FALSE(net->load_input_at_cursor(9.0));  // not started: nothing is loaded
    EXPECT_EQ(net->inputs[0]->activation_count, 0);

    net->start_input_cursor();
    EXPECT_TRUE(net->load_input_at_cursor(0.1));
    EXPECT_TRUE(net->load_input_at_cursor(0.2));
    // The third load still stores 0.3 in the last input but returns false, because no input
    // follows it; the fourth stores nothing.
    EXPECT_FALSE(net->load_input_at_cursor(0.3));
    EXPECT_FALSE(net->load_input_at_cursor(0.4));  // past the end: nothing more is loaded
    EXPECT_EQ(net->inputs[0]->activation, 0.1);
    EXPECT_EQ(net->inputs[1]->activation, 0.2);
    EXPECT_EQ(net->inputs[2]->activation, 0.3);
    EXPECT_EQ(net->inputs[2]->activation_count, 1);

    // Restarting goes back to the first input, and the new value pushes the old one into
    // last_activation.
    net->start_input_cursor();
    EXPECT_TRUE(net->load_input_at_cursor(0.5));
    EXPECT_EQ(net->inputs[0]->activation, 0.5);
    EXPECT_EQ(net->inputs[0]->last_activation, 0.1);
}

TEST(LayeredNetwork, NodesFireWithTheLogisticCurve) {
    auto genome = genome_with_bias_between_inputs();
    std::unique_ptr<Network> net(genome->build_phenotype(1));
    for (double input : {0.0, 0.5, -3.0}) {
        const double values[] = {input, 1.0, 0.0};
        net->load_sensor_values(values);
        net->activate();
        // The one gene joins node 1 to output 4 with weight 1, so the expected output is the
        // logistic of the first input times 4.924273, which is exactly 0.5 at input 0.
        EXPECT_EQ(net->outputs[0]->activation, 1.0 / (1.0 + std::exp(-4.924273 * input)));
    }
    EXPECT_EQ(build::neat_node_activation(0.0), 0.5);
}

}  // namespace
