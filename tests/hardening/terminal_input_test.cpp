// The headless training started with a terminal as its standard input, as from a shell: the
// engine's alerts are printed and the training goes on to its end, whether or not anyone types.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/child_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/training/training_test_support.h"

using namespace std::chrono_literals;

namespace {

// The training ends in about a second; one that waits on the terminal never does.
constexpr auto kTrainingTime = 60s;

TEST(TerminalInput, TrainingWithNodesOutOfOrderPrintsTheAlertForEveryOrganismAndEnds) {
    pseudo_terminal::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.opened()) << terminal.problem();
    guitest::ChildOptions options;
    options.input = terminal.terminal();
    const std::string folder = std::string(TARVO_TEST_DATA) + "/app/nodes-out-of-order";
    guitest::ChildProcess training({HEADLESS_TRAINING, folder, "8", "2"}, options);
    ASSERT_TRUE(training.started());
    std::string output;
    const int status = training.wait(output, kTrainingTime);
    ASSERT_NE(status, -1) << "still training after " << kTrainingTime.count()
                          << " s; the last output:\n"
                          << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    EXPECT_EQ(status, 0);

    const std::vector<std::string> lines = training_test::TrainingRecord{output, {}}.lines();
    const std::vector<std::string> alerts = training_test::linesStartingWith(lines, "ALERT");
    // Each organism of the first generation is a copy of the start genome and fails the check.
    EXPECT_EQ(alerts, std::vector<std::string>(8, "ALERT: NODES OUT OF ORDER in GENOME START"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "   Finished Training");
    EXPECT_EQ(lines.back(), std::string(51, '='));
}

}  // namespace
