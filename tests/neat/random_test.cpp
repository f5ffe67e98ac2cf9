/*
 * Checks the shared pseudo-random generator: a fixed sequence from seed 1, draws bounded by
 * NEAT_RAND_MAX, one draw used per random_uniform or random_sign call, and generator state kept
 * separately per thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "neat/neat_random.h"

namespace {

std::vector<int> draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(random_int());
    return out;
}

TEST(Random, SeedOneGivesTheSameKnownSequenceEverywhere) {
    seed_random(1);
    // The first values of the classic 15-bit run-time generator seeded with 1.
    EXPECT_EQ(draws(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, ValuesStayInFifteenBits) {
    seed_random(12345);
    for (int v : draws(100000)) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, NEAT_RAND_MAX);
    }
}

TEST(Random, UniformAndSignFollowTheNextValue) {
    seed_random(1);
    std::vector<int> raw = draws(4);
    // Reseeding replays raw, so each derived call uses one draw: 18467 is odd, giving sign 1, and
    // 26500 is even, giving -1.
    seed_random(1);
    EXPECT_DOUBLE_EQ(random_uniform(), raw[0] / 32768.0);
    EXPECT_EQ(random_sign(), raw[1] % 2 ? 1 : -1);
    EXPECT_DOUBLE_EQ(random_uniform(), raw[2] / 32768.0);
    EXPECT_EQ(random_sign(), raw[3] % 2 ? 1 : -1);
}

TEST(Random, EachThreadHasItsOwnStateStartingAtSeedOne) {
    seed_random(1);
    std::vector<int> expected = draws(10);
    seed_random(999);  // Must not leak into a new thread.
    std::vector<int> onThread;
    // The new thread must match the seed-1 run, even though 999 was set on this thread.
    std::thread([&] { onThread = draws(10); }).join();
    EXPECT_EQ(onThread, expected);
}

}  // namespace
