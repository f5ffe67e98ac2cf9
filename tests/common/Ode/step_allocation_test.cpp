// Counts every allocation of the process through the global operator new and ODE's allocator, so
// that a physics step with its brain update can be shown to allocate nothing once warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/Ode/human_world.h"
#include "neat/Network.h"
#include "neat/Node.h"
#include "tests/support/allocation_counter.h"

namespace {

std::atomic<long> gOdeCalls{0};

void* odeAlloc(dsizeint size) {
    ++gOdeCalls;
    return std::malloc(size);
}
void* odeRealloc(void* p, dsizeint, dsizeint size) {
    ++gOdeCalls;
    return std::realloc(p, size);
}
void odeFree(void* p, dsizeint) {
    std::free(p);
}

// 15 sensors, each linked to every one of the 11 outputs.
std::unique_ptr<Network> makeFullyConnectedNetwork() {
    std::vector<Node*> inputs, outputs, all;
    for (int i = 0; i < 15; ++i) {
        inputs.push_back(new Node(SENSOR, i + 1, INPUT));
        all.push_back(inputs.back());
    }
    for (int k = 0; k < 11; ++k) {
        Node* out = new Node(NEURON, 100 + k, OUTPUT);
        for (int i = 0; i < 15; ++i) {
            out->add_incoming(inputs[i], 0.01 * (i - k));
        }
        outputs.push_back(out);
        all.push_back(out);
    }
    return std::make_unique<Network>(inputs, outputs, all, 1);
}

TEST(StepAllocation, StepAndBrainUpdateAllocateNothing) {
    dSetAllocHandler(odeAlloc);
    dSetReallocHandler(odeRealloc);
    dSetFreeHandler(odeFree);
    {
        HumanWorld world;
        auto network = makeFullyConnectedNetwork();
        world.human->setBrain(network.get());
        // The first steps size ODE's step arena and the thread's collision caches.
        for (int i = 0; i < 10; ++i) {
            world.step();
            world.human->updateBrain();
        }
        const long newBefore = allocation_count();
        const long odeBefore = gOdeCalls;
        world.step();
        world.human->updateBrain();
        EXPECT_EQ(allocation_count() - newBefore, 0);
        EXPECT_EQ(gOdeCalls - odeBefore, 0) << "ODE allocations in one step";

        // Contacts come and go as the figure falls; still nothing.
        const long newBeforeFall = allocation_count();
        for (int i = 0; i < 200; ++i) {
            world.step();
            world.human->updateBrain();
        }
        EXPECT_EQ(allocation_count() - newBeforeFall, 0);
    }
    dSetAllocHandler(nullptr);
    dSetReallocHandler(nullptr);
    dSetFreeHandler(nullptr);
}

}  // namespace
