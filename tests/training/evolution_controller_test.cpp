// Whole trainings through the controller, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "training/EvolutionController.h"
#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

const std::string RULE(51, '=');

class TrainingRunTest : public ::testing::Test {
  protected:
    void SetUp() override { mDirectory.copyDefaults(); }

    // Builds the training from runs, generations and population size and runs it in this test's
    // scratch directory; the hook gets each notification as a (type, value) pair while the
    // training runs.
    TrainingRecord train(int runs, int generations, int size,
                         training_test::NotificationHook hook = {}) {
        return runTraining(smallTraining(runs, generations, size), mDirectory.path(),
                           std::move(hook));
    }

    ScratchDirectory mDirectory;
};

// The lines that mark the structure of a training, in order; the engine's own lines in between are
// represented by the first and the last line of every epoch.
std::vector<std::string> skeleton(const std::vector<std::string>& lines) {
    // A line is matched against these in order and the first match wins; no marker is a prefix of
    // another, so the order does not change the result.
    static const std::vector<std::string> markers = {
        "   Starting Training", "   Finished Training",     "Reading NEAT parameters from file: ",
        "Beginning Run ",       "Beginning of Generation ", "End of Generation ",
        "Number of Species: ",  "babies_stolen at end: ",   "ERROR: "};
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        if (line == RULE) {
            result.push_back(line);
            continue;
        }
        for (const std::string& marker : markers) {
            // rfind with position 0 only looks at the start, so this is a prefix test.
            if (line.rfind(marker, 0) == 0) {
                // Markers that end in a space keep the whole line, so run and generation numbers
                // stay in the skeleton; these four are cut down to the marker because what follows
                // them varies (species counts, paths, error text). The banner markers end in a
                // letter, so they are always cut to the marker.
                const bool keepWhole = marker.back() == ' ' && marker != "Number of Species: " &&
                                       marker != "babies_stolen at end: " && marker != "ERROR: " &&
                                       marker != "Reading NEAT parameters from file: ";
                // Lines that match no marker and are not RULE are dropped, which leaves out the
                // engine's own output.
                result.push_back(keepWhole ? line : marker);
                break;
            }
        }
    }
    return result;
}

std::vector<std::string> startBanner() {
    return {RULE, "   Starting Training", RULE};
}

std::vector<std::string> endBanner() {
    return {RULE, "   Finished Training", RULE};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST_F(TrainingRunTest, ConsoleShowsBannersRunsAndGenerationsInOrder) {
    const TrainingRecord record = train(2, 3, 8);

    std::vector<std::string> expected = startBanner();
    expected.push_back("Reading NEAT parameters from file: ");
    for (int run = 0; run < 2; ++run) {
        expected.push_back("Beginning Run " + std::to_string(run));
        for (int generation = 0; generation < 3; ++generation) {
            append(expected, {RULE, "Beginning of Generation " + std::to_string(generation),
                              "Number of Species: ", "babies_stolen at end: ",
                              "End of Generation " + std::to_string(generation)});
        }
    }
    append(expected, endBanner());
    EXPECT_EQ(skeleton(record.lines()), expected);
}

TEST_F(TrainingRunTest, ProgressRunsBeforeEveryGenerationAndEndsAtZero) {
    const TrainingRecord record = train(2, 3, 4);

    // Two runs of three generations make six steps, and progress k of 6 is truncated: 100/6 gives
    // 16, 400/6 gives 66 and 500/6 gives 83. The trailing 0 is sent when the training ends.
    EXPECT_EQ(record.progressValues(), (std::vector<int>{0, 16, 33, 50, 66, 83, 0}));
    ASSERT_GE(record.notifications.size(), 2u);
    EXPECT_EQ(record.notifications.front(),
              std::make_pair(int(NOTIFY_STARTED), int(MODE_TRAINING)));
    EXPECT_EQ(record.notifications.back(),
              std::make_pair(int(NOTIFY_FINISHED), int(MODE_TRAINING)));
    // After train returns, the controller must report that it is idle and that progress is back at
    // zero.
    EXPECT_EQ(EvolutionController::getInstance()->isTraining(), 0);
    EXPECT_EQ(EvolutionController::getInstance()->getProgress(), 0.0f);
}

// The default start genome has 26 node and 165 connection genes; the population is gone once the
// training has ended.
TEST_F(TrainingRunTest, GeneCountCoversTheWholePopulationWhileItLives) {
    std::vector<long> counts;
    // With one run of two generations, progress arrives three times: at 0, at 50 and at the final
    // 0. The first count is the fresh population of 4 × 191 genes, the second may be larger after
    // mutation, and the third comes after the population is gone.
    train(1, 2, 4, [&counts](int type, int) {
        if (type == NOTIFY_PROGRESS) {
            counts.push_back(EvolutionController::getInstance()->countPopulationGenes());
        }
    });

    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 4 * (26 + 165));
    EXPECT_GE(counts[1], 4 * (26 + 165));
    EXPECT_EQ(counts[2], 0);
}

TEST_F(TrainingRunTest, NoRunsStillReadsTheParametersAndReportsZero) {
    const TrainingRecord record = train(0, 3, 4);

    std::vector<std::string> expected = startBanner();
    expected.push_back("Reading NEAT parameters from file: ");
    append(expected, endBanner());
    EXPECT_EQ(skeleton(record.lines()), expected);
    // Without runs no generation step exists, so the final 0 is the only progress value.
    EXPECT_EQ(record.progressValues(), std::vector<int>{0});
}

TEST_F(TrainingRunTest, NoGenerationsBuildsAndDropsEachRunsPopulation) {
    // With zero generations each run still prints its line, but no generation lines or progress
    // steps follow.
    const TrainingRecord record = train(2, 0, 4);

    std::vector<std::string> expected = startBanner();
    append(expected, {"Reading NEAT parameters from file: ", "Beginning Run 0", "Beginning Run 1"});
    append(expected, endBanner());
    EXPECT_EQ(skeleton(record.lines()), expected);
    EXPECT_EQ(record.progressValues(), std::vector<int>{0});
}

TEST_F(TrainingRunTest, StopDuringSecondRunEndsTheTrainingAtOnce) {
    EvolutionController* controller = EvolutionController::getInstance();
    // Progress 50 is sent right before the first generation of the second run.
    const TrainingRecord record = train(2, 3, 4, [controller](int type, int value) {
        // 50 is 3 of 6 steps, which is sent before generation 0 of run 1. The skeleton then shows
        // that generation's first line and no species or end lines.
        if (type == NOTIFY_PROGRESS && value == 50) {
            controller->requestStop();
        }
    });

    std::vector<std::string> expected = startBanner();
    expected.push_back("Reading NEAT parameters from file: ");
    expected.push_back("Beginning Run 0");
    for (int generation = 0; generation < 3; ++generation) {
        append(expected, {RULE, "Beginning of Generation " + std::to_string(generation),
                          "Number of Species: ", "babies_stolen at end: ",
                          "End of Generation " + std::to_string(generation)});
    }
    append(expected, {"Beginning Run 1", RULE, "Beginning of Generation 0"});
    append(expected, endBanner());
    EXPECT_EQ(skeleton(record.lines()), expected);
    EXPECT_EQ(record.progressValues(), (std::vector<int>{0, 16, 33, 50, 0}));
    EXPECT_EQ(record.notifications.back().first, NOTIFY_FINISHED);
}

TEST_F(TrainingRunTest, NextTrainingAfterAStopStartsUnstopped) {
    EvolutionController* controller = EvolutionController::getInstance();
    // Stopping at every progress notification ends the first training early. The second training
    // must still run both of its generations, so the stop request must not carry over.
    train(1, 2, 4, [controller](int type, int) {
        if (type == NOTIFY_PROGRESS) {
            controller->requestStop();
        }
    });
    const TrainingRecord record = train(1, 2, 4);

    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 2u);
}

TEST_F(TrainingRunTest, TwoTrainingsInOneProcessPrintTheSameOutput) {
    // Equal output and notifications require that nothing the first training leaves in the process
    // changes the course of the second.
    const TrainingRecord first = train(1, 3, 8);
    const TrainingRecord second = train(1, 3, 8);

    EXPECT_FALSE(first.output.empty());
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.notifications, second.notifications);
}

TEST_F(TrainingRunTest, OutputIsTheSameOnOneTwoAndEightThreads) {
    EvolutionController* controller = EvolutionController::getInstance();
    std::vector<TrainingRecord> records;
    for (int threads : {1, 2, 8}) {
        // Only the number of evaluation threads changes between these trainings, so any difference
        // in output would come from how evaluations are spread over threads.
        controller->setEvaluationThreads(threads);
        records.push_back(train(1, 4, 32));
    }
    // Sets 0 again so that later tests in the process run with that setting.
    controller->setEvaluationThreads(0);

    ASSERT_FALSE(records[0].output.empty());
    for (size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].output, records[0].output);
        EXPECT_EQ(records[i].notifications, records[0].notifications);
    }
}

// The rest pose makes ODE's solver report at the first step of every evaluation; a training
// prints one line about it on the error stream instead of one per evaluation.
TEST_F(TrainingRunTest, OdeMessagesOfATrainingMakeOneLineOnTheErrorStream) {
    testing::internal::CaptureStderr();
    train(1, 2, 8);
    const std::string errors = testing::internal::GetCapturedStderr();

    // Exactly one newline means one summary line, however many evaluations reported.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("ODE messages during this training: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("LCP internal error"), std::string::npos) << errors;
}

// The line counts what ODE reported; a training that simulated nothing has nothing to count.
TEST_F(TrainingRunTest, TrainingThatSimulatesNothingWritesNothingToTheErrorStream) {
    // A parameter file holding only pop_size leaves the training with one ERROR line about that
    // file. As with no runs at all, nothing is simulated, so the error stream stays empty.
    const struct {
        const char* name;
        int runs;
        const char* parameterFile;
        size_t errorLines;
    } cases[] = {
        {"no runs", 0, nullptr, 0},
        {"a parameter file that ends early", 1, "pop_size 8\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.parameterFile != nullptr) {
            // Overwrites the parameter file that SetUp copied into the scratch directory.
            mDirectory.writeFile("tarvo_params.ne", c.parameterFile);
        }
        testing::internal::CaptureStderr();
        const TrainingRecord record = train(c.runs, 2, 8);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(linesStartingWith(record.lines(), "End of Generation ").empty());
        EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: tarvo_params.ne ").size(),
                  c.errorLines);
    }
}

TEST_F(TrainingRunTest, StopFromAnotherThreadEndsTheTrainingCleanly) {
    EvolutionController* controller = EvolutionController::getInstance();
    std::thread stopper;
    bool started = false;
    // With one run of 50 generations, progress 2 (1 × 100 / 50) comes before generation 1. The
    // started flag makes sure only one stopper thread is created.
    const TrainingRecord record = train(1, 50, 8, [&](int type, int value) {
        if (type == NOTIFY_PROGRESS && value == 2 && !started) {
            started = true;
            stopper = std::thread([controller] { controller->requestStop(); });
        }
    });
    // The join is needed because destroying a std::thread that is still joinable calls
    // std::terminate.
    stopper.join();

    const auto ends = linesStartingWith(record.lines(), "End of Generation ");
    EXPECT_LT(ends.size(), 50u);
    // The last line being RULE shows that the closing banner was still printed after the stop.
    EXPECT_EQ(record.lines().back(), RULE);
    EXPECT_EQ(record.progressValues().back(), 0);
}

TEST_F(TrainingRunTest, StopRequestsThroughoutTrainingsAreSafe) {
    EvolutionController* controller = EvolutionController::getInstance();
    // The flag is atomic because the stopper thread reads it while the test thread sets it.
    std::atomic<bool> done{false};
    // Requests keep arriving while fitness functions are created and deleted.
    std::thread stopper([&] {
        // Requests arrive at any point of each training. Every training must still end with the
        // closing banner and the final 0, whether it stopped early or not.
        while (!done) {
            controller->requestStop();
            std::this_thread::yield();
        }
    });
    for (int training = 0; training < 3; ++training) {
        const TrainingRecord record = train(1, 5, 4);
        EXPECT_EQ(record.lines().back(), RULE);
        EXPECT_EQ(record.progressValues().back(), 0);
    }
    done = true;
    stopper.join();
}

TEST_F(TrainingRunTest, StopWithoutTrainingDoesNotStopTheNextTraining) {
    // A request made while no training is running must be discarded, so all three generations
    // follow.
    EvolutionController::getInstance()->requestStop();
    const TrainingRecord record = train(1, 3, 4);
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 3u);
    EXPECT_EQ(record.lines().back(), RULE);
}

TEST(EvolutionControllerTest, ReturnedParametersAreACopy) {
    EvolutionController* controller = EvolutionController::getInstance();
    ExperimentParameters parameters = smallTraining(2, 3, 4);
    parameters.testingFilename = "first";
    controller->setExperimentParameters(parameters);
    // The getter returns a value. Setting the parameters again changes neither numRuns nor
    // testingFilename in this earlier copy.
    const ExperimentParameters copy = controller->getExperimentParameters();
    parameters.numRuns = 7;
    parameters.testingFilename = "second";
    controller->setExperimentParameters(parameters);

    EXPECT_EQ(copy.numRuns, 2);
    EXPECT_EQ(copy.testingFilename, "first");
    EXPECT_EQ(controller->getExperimentParameters().numRuns, 7);
}

TEST(EvolutionControllerTest, TestingModeWithAFileNameRunsNothing) {
    ScratchDirectory directory;
    ExperimentParameters parameters = smallTraining(1, 1, 4);
    // In testing mode with a file name, the run prints nothing, sends no progress and sends only
    // two notifications.
    parameters.testingMode = 1;
    parameters.testingFilename = "champion";
    const TrainingRecord record = runTraining(parameters, directory.path());

    EXPECT_EQ(record.output, "");
    EXPECT_EQ(record.progressValues(), std::vector<int>{});
    EXPECT_EQ(record.notifications.size(), 2u);
}

TEST(EvolutionControllerTest, ReservedFitnessTypeEndsWithoutBreeding) {
    ScratchDirectory directory;
    directory.copyDefaults();
    ExperimentParameters parameters = smallTraining(1, 2, 4);
    // With this fitness type no generation ends. Progress is sent only at the start and at the
    // end, both as 0, and the closing banner still follows.
    parameters.fitnessType = FITNESS_RESERVED_1;
    const TrainingRecord record = runTraining(parameters, directory.path());

    EXPECT_TRUE(linesStartingWith(record.lines(), "End of Generation ").empty());
    EXPECT_EQ(record.lines().back(), RULE);
    EXPECT_EQ(record.progressValues(), (std::vector<int>{0, 0}));
}

}  // namespace
