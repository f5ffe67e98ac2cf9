// The headless training's command line: what it cannot read is refused with its usage line, never
// taken for a number it does not say, and counts beyond an int are counted.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/child_process.h"

using namespace std::chrono_literals;

namespace {

const std::string kData = std::string(TARVO_TEST_DATA) + "/hardening";

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;  // after DIR
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedOptions : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOptions, PrintTheUsageLineAndEndWithAFailure) {
    std::vector<std::string> command{HEADLESS_TRAINING, kData};
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::string output;
    const int status = guitest::runToEnd(command, output, 60s);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(output, std::string("usage: ") + HEADLESS_TRAINING +
                          " DIR POPULATION GENERATIONS [RUNS] [--memory]\n");
}

INSTANTIATE_TEST_SUITE_P(
    HeadlessTraining, RefusedOptions,
    ::testing::Values(RefusedCase{"MisspeltOption", {"4", "1", "--memry"}},
                      RefusedCase{"MisspeltOptionAfterRuns", {"4", "1", "2", "--memry"}},
                      RefusedCase{"LettersAfterThePopulation", {"4x", "1"}},
                      RefusedCase{"LettersAfterTheGenerations", {"4", "1x"}},
                      RefusedCase{"LettersAfterTheRuns", {"4", "1", "2x"}},
                      RefusedCase{"FractionalPopulation", {"4.5", "1"}},
                      RefusedCase{"EmptyPopulation", {"", "1"}},
                      RefusedCase{"NoNumber", {"four", "1"}},
                      RefusedCase{"PopulationBeyondAnInt", {"2147483648", "1"}},
                      RefusedCase{"GenerationsBeyondAnInt", {"4", "99999999999999999999"}},
                      RefusedCase{"NoPopulation", {"0", "1"}},
                      RefusedCase{"NegativeRuns", {"4", "1", "-1"}},
                      RefusedCase{"TooFewArguments", {"4"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// 2 runs of 1,500,000,000 generations: 3,000,000,000 generations in all, beyond an int. The memory
// probe counts them, so it reports each generation; the training is stopped after the second.
TEST(HeadlessTrainingCounts, GenerationsOfAllRunsBeyondAnIntAreReportedByTheMemoryProbe) {
    guitest::ChildProcess training({HEADLESS_TRAINING, kData, "2", "1500000000", "2", "--memory"});
    ASSERT_TRUE(training.started());
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (output.find("End of Generation 1\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(training.wait(output, 100ms), -1) << output;
    }
    training.stop(output, 5s);
    EXPECT_NE(output.find("End of Generation 1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("memory 0 "), std::string::npos) << output;
    EXPECT_NE(output.find("memory 1 "), std::string::npos) << output;
}

}  // namespace
