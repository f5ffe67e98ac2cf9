// The share of a training done, as the progress gauge shows it: the same figures as ever where the
// generations of all runs fit an int, and the true share where they do not.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "training/EvolutionController.h"

namespace {

// The figure as it was computed in int, for counts whose products fit an int.
float intProgress(int run, int generation, int numRuns, int generationsPerRun) {
    const float done = static_cast<float>(run * generationsPerRun + generation);
    const float total = static_cast<float>(generationsPerRun * numRuns);
    return static_cast<float>(static_cast<double>(done) / total * 100.0);
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TrainingProgress, CountsThatFitAnIntGiveTheSameFigureToTheBit) {
    const int counts[][2] = {{1, 1},  {2, 3},       {1, 1000},     {3, 7},
                             {7, 13}, {1000, 1000}, {46340, 46340}};
    for (const auto& count : counts) {
        const int numRuns = count[0];
        const int generations = count[1];
        for (int run = 0; run < numRuns; run += 1 + numRuns / 5) {
            for (int generation = 0; generation < generations; generation += 1 + generations / 7) {
                const float figure =
                    EvolutionController::progressPercent(run, generation, numRuns, generations);
                EXPECT_TRUE(sameBits(figure, intProgress(run, generation, numRuns, generations)))
                    << "run " << run << " of " << numRuns << ", generation " << generation << " of "
                    << generations << ": " << figure;
            }
        }
    }
}

struct HugeCase {
    int run;
    int generation;
    int numRuns;
    int generationsPerRun;
    float percent;
};

TEST(TrainingProgress, GenerationsOfAllRunsBeyondAnIntGiveTheTrueShare) {
    const HugeCase cases[] = {
        {0, 0, 2, 1500000000, 0.0f},         {1, 0, 2, 1500000000, 50.0f},
        {1, 0, INT_MAX, INT_MAX, 0.0f},      {3, 0, 4, INT_MAX, 75.0f},
        {INT_MAX / 2, 0, INT_MAX, 2, 50.0f},
    };
    for (const HugeCase& c : cases) {
        EXPECT_NEAR(EvolutionController::progressPercent(c.run, c.generation, c.numRuns,
                                                         c.generationsPerRun),
                    c.percent, 1e-4)
            << "run " << c.run << " of " << c.numRuns << ", generation " << c.generation << " of "
            << c.generationsPerRun;
    }
}

}  // namespace
