// The brain runs once per physics step; it must not touch the heap. The binary counts every
// allocation through tests/support/allocation_counter.
#include <gtest/gtest.h>

#include <memory>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/neat_random.h"
#include "tests/neat/neat_test_support.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(NetworkAllocation, CounterSeesAllocations) {
    const long before = allocation_count();
    auto probe = std::make_unique<int>(3);
    EXPECT_GT(allocation_count(), before);
}

TEST(NetworkAllocation, LoadingSensorsAndActivatingAllocateNothing) {
    // A recurrent random genome with hidden nodes, like an evolved brain of the human: 15 sensors
    // and a bias in, 11 outputs.
    seed_random(4);
    std::unique_ptr<Genome> genome;
    {
        neat_test::CoutCapture quiet;
        genome = std::make_unique<Genome>(1, 16, 11, 6, 8, true, 0.4);
    }
    std::unique_ptr<Network> net(genome->build_phenotype(1));
    double sensors[16];
    double outputs = 0.0;

    const long before = allocation_count();
    for (int step = 0; step < 1000; ++step) {
        for (int i = 0; i < 16; ++i)
            sensors[i] = (step % 7 + i) * 0.1 - 0.5;
        net->load_sensor_values(sensors);
        net->activate();
        for (const Node* out : net->outputs)
            outputs += out->activation;
    }
    EXPECT_EQ(allocation_count() - before, 0);
    EXPECT_NE(outputs, 0.0);
}

}  // namespace
