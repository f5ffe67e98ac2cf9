// Counts every allocation of the process through the global operator new, to show that a
// network's evaluation, run once per physics step, allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"

namespace {

std::atomic<long> gAllocations{0};

void* allocate(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(LayeredNetEvaluate, AllocatesNothing) {
    LayeredNet net(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    std::vector<float> inputs(NET_NUM_INPUTS, 0.25f);
    std::vector<float> outputs(NET_NUM_OUTPUTS);
    const long before = gAllocations.load();
    for (int step = 0; step < 1000; ++step) {
        inputs[step % NET_NUM_INPUTS] = static_cast<float>(step) / 1000.0f;
        net.evaluate(inputs.data(), outputs.data());
    }
    const long after = gAllocations.load();
    EXPECT_EQ(after, before);
    // The counter itself works: building a network allocates.
    LayeredNet other(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    EXPECT_GT(gAllocations.load(), after);
}

}  // namespace
