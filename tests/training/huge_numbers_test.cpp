// Numbers at the ends of their types in the training files: the training runs to its end, the
// same every time.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

struct HugeNumbersCase {
    const char* name;
    const char* parameterFixture;  // null: the default file
    const char* genomeFixture;     // null: the default genome
    int deltaCodings;              // "PERFORMING DELTA CODING" lines in the three generations
};

void PrintTo(const HugeNumbersCase& c, std::ostream* out) {
    *out << c.name;
}

class HugeNumbersTest : public ::testing::TestWithParam<HugeNumbersCase> {};

// Weights so large that a network's sum becomes inf - inf, written in the start genome or reached
// by mutation: the hinge of an output that is no number gets no torque, which the physics engine
// would abort on, and the training runs to its end, the same every time. So do whole numbers at
// the ends of an int's range: the largest stagnation age never asks for delta coding, the
// smallest asks for it in every generation.
TEST_P(HugeNumbersTest, TrainingRunsToItsEndTheSameEveryTime) {
    const HugeNumbersCase c = GetParam();
    ScratchDirectory directory;
    copyFilesWith(directory, c.parameterFixture, c.genomeFixture);
    const ExperimentParameters parameters = smallTraining(1, 3, 8);

    const TrainingRecord first = runTraining(parameters, directory.path());
    const TrainingRecord second = runTraining(parameters, directory.path());

    EXPECT_EQ(linesStartingWith(first.lines(), "End of Generation ").size(), 3u) << first.output;
    ASSERT_GE(first.lines().size(), 3u);
    EXPECT_EQ(first.lines()[first.lines().size() - 2], "   Finished Training");
    ASSERT_FALSE(first.notifications.empty());
    EXPECT_EQ(first.notifications.back().first, NOTIFY_FINISHED);
    EXPECT_EQ(second.output, first.output);
    EXPECT_EQ(linesStartingWith(first.lines(), "PERFORMING DELTA CODING").size(),
              static_cast<std::size_t>(c.deltaCodings));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HugeNumbersTest,
    ::testing::Values(
        HugeNumbersCase{"OpposedWeightsInTheStartGenome", nullptr, "genome_opposed_huge_weights",
                        0},
        HugeNumbersCase{"HugeWeightMutationPower", "params_huge_weight_mutation_power.ne", nullptr,
                        0},
        HugeNumbersCase{"LargestStagnationAge", "params_largest_stagnation_age.ne", nullptr, 0},
        HugeNumbersCase{"SmallestStagnationAge", "params_smallest_stagnation_age.ne", nullptr, 3},
        HugeNumbersCase{"TraitIdsAtTheEndsOfTheIntRange", nullptr, "genome_trait_ids_at_int_ends",
                        0}),
    [](const ::testing::TestParamInfo<HugeNumbersCase>& info) { return info.param.name; });

}  // namespace
}  // namespace training_files_test
