// Trainings of the layered-network build: random networks bred by the genetic algorithm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <regex>
#include <string>
#include <vector>

#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"
#include "neat/neat_random.h"
#include "training/EvolutionController.h"
#include "training/StandingFitnessFunction.h"
#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

// The banner line of 39 '=' that opens and closes the training's printout, both above and below
// its title line.
const std::string RULE(39, '=');

// One run of three generations: three banner lines, "Beginning Run 0", one line per generation and
// three end lines make the ten checked. The progress values fit 100·g/3 cut to a whole number for
// g = 0, 1, 2 (0, 33, 66), then a final 0 once the training ends.
TEST(LayeredTrainingTest, EveryGenerationPrintsItsBestAndAverageFitness) {
    ScratchDirectory emptyDirectory;  // this build reads no files
    const TrainingRecord record = runTraining(smallTraining(1, 3, 8), emptyDirectory.path());

    const std::vector<std::string> lines = record.lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], RULE);
    EXPECT_EQ(lines[1], "   Starting Training");
    EXPECT_EQ(lines[2], RULE);
    EXPECT_EQ(lines[3], "Beginning Run 0");
    const std::regex generationLine(
        R"(End of Generation (\d+)\.   Best: (\S+)\.   Average: (\S+))");
    for (int generation = 0; generation < 3; ++generation) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[4 + generation], match, generationLine))
            << lines[4 + generation];
        EXPECT_EQ(std::stoi(match[1]), generation);
        // The best fitness of a generation can never lie below its average.
        EXPECT_GE(std::strtod(match[2].str().c_str(), nullptr),
                  std::strtod(match[3].str().c_str(), nullptr));
    }
    EXPECT_EQ(lines[7], RULE);
    EXPECT_EQ(lines[8], "   Finished Training");
    EXPECT_EQ(lines[9], RULE);
    EXPECT_EQ(record.progressValues(), (std::vector<int>{0, 33, 66, 0}));
}

// Two runs of three generations make six in all, so generation 1 is reached at 100·1/6, cut to 16.
// Stopping there leaves generation 0 as the only one ended, and run 1 never begins. The printout
// still closes with its banner, and the last progress value is 0.
TEST(LayeredTrainingTest, StoppedGenerationIsNotBred) {
    ScratchDirectory emptyDirectory;
    EvolutionController* controller = EvolutionController::getInstance();
    const TrainingRecord record = runTraining(
        smallTraining(2, 3, 8), emptyDirectory.path(), [controller](int type, int value) {
            if (type == NOTIFY_PROGRESS && value == 16) {  // before generation 1
                controller->requestStop();
            }
        });

    const auto ends = linesStartingWith(record.lines(), "End of Generation ");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].rfind("End of Generation 0.", 0), 0u);
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning Run 1").empty());
    EXPECT_EQ(record.lines().back(), RULE);
    EXPECT_EQ(record.progressValues().back(), 0);
}

TEST(LayeredTrainingTest, TwoTrainingsPrintTheSameOutput) {
    ScratchDirectory emptyDirectory;
    const TrainingRecord first = runTraining(smallTraining(1, 2, 8), emptyDirectory.path());
    const TrainingRecord second = runTraining(smallTraining(1, 2, 8), emptyDirectory.path());
    EXPECT_EQ(first.output, second.output);
}

// Each network's score, in list order, after evaluating them in the given order.
std::vector<double> scoresAfterEvaluating(StandingFitnessFunction& fitness,
                                          const std::vector<LayeredNet*>& nets,
                                          const std::vector<LayeredNet*>& order) {
    for (LayeredNet* net : order) {
        fitness.evaluate(net);
    }
    std::vector<double> scores;
    for (const LayeredNet* net : nets) {
        scores.push_back(net->getScore());
    }
    return scores;
}

TEST(LayeredTrainingTest, ScoreDependsOnTheNetworkAloneWhateverWasEvaluatedBefore) {
    // A fixed seed makes createNetPopulation build the same sixteen networks each time.
    seed_random(1);
    std::list<LayeredNet*> population;
    createNetPopulation(population, 16);
    const std::vector<LayeredNet*> nets(population.begin(), population.end());
    const std::vector<LayeredNet*> reversed(nets.rbegin(), nets.rend());
    std::vector<double> inOrder;
    {
        StandingFitnessFunction fitness;
        inOrder = scoresAfterEvaluating(fitness, nets, nets);
        EXPECT_EQ(scoresAfterEvaluating(fitness, nets, reversed), inOrder);
        EXPECT_EQ(scoresAfterEvaluating(fitness, nets, nets), inOrder);
    }
    // A new training's first evaluation scores as a world that evaluated many before it.
    StandingFitnessFunction fresh;
    fresh.evaluate(nets.back());
    EXPECT_EQ(nets.back()->getScore(), inOrder.back());
    // The networks from createNetPopulation are released only here, after every score has been
    // read.
    destroyNetPopulation(population);
}

TEST(LayeredTrainingTest, OutputIsTheSameOnOneTwoAndEightThreads) {
    ScratchDirectory emptyDirectory;
    EvolutionController* controller = EvolutionController::getInstance();
    std::vector<TrainingRecord> records;
    for (int threads : {1, 2, 8}) {
        // The controller is one instance for the whole process, so the thread count is set back to
        // 0 afterwards and later tests do not inherit 8.
        controller->setEvaluationThreads(threads);
        records.push_back(runTraining(smallTraining(1, 4, 32), emptyDirectory.path()));
    }
    controller->setEvaluationThreads(0);

    ASSERT_FALSE(records[0].output.empty());
    for (size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].output, records[0].output);
        // The notifications are compared as well, not only the printed text.
        EXPECT_EQ(records[i].notifications, records[0].notifications);
    }
}

TEST(LayeredTrainingTest, EvaluationStoresTheScoreInTheNetwork) {
    StandingFitnessFunction fitness;
    LayeredNet net(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID);
    // A score set first shows that evaluate wrote its own score over it.
    net.setScore(-99.0);

    EXPECT_FALSE(fitness.evaluate(&net));

    EXPECT_EQ(net.getScore(), static_cast<double>(fitness.getLastEvaluation().fitness));
    // An evaluation runs whole passes of 66 steps, so its step count is a multiple of 66.
    EXPECT_EQ(fitness.getLastEvaluation().stepsTaken % 66, 0);
}

}  // namespace
