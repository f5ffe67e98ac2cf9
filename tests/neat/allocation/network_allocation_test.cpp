// The brain runs once per physics step; it must not touch the heap. This binary replaces the
// global allocation functions to count every allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/neat_random.h"
#include "tests/neat/neat_test_support.h"

namespace {

std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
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

TEST(NetworkAllocation, CounterSeesAllocations) {
    const long before = allocations;
    auto probe = std::make_unique<int>(3);
    EXPECT_GT(allocations, before);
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

    const long before = allocations;
    for (int step = 0; step < 1000; ++step) {
        for (int i = 0; i < 16; ++i)
            sensors[i] = (step % 7 + i) * 0.1 - 0.5;
        net->load_sensor_values(sensors);
        net->activate();
        for (const Node* out : net->outputs)
            outputs += out->activation;
    }
    EXPECT_EQ(allocations - before, 0);
    EXPECT_NE(outputs, 0.0);
}

}  // namespace
