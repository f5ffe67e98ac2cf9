// The standing fitness function on the real human.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Ode/ODEHuman.h"
#include "common/Ode/Scene.h"
#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "training/StandingFitnessFunction.h"
#include "training/TrainingFiles.h"

namespace {

const std::string START_GENOME = std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes";

std::unique_ptr<Organism> organismFromStartGenome() {
    Genome* genome = TrainingFiles::readStartGenome(START_GENOME, "start genome");
    EXPECT_NE(genome, nullptr);
    return std::make_unique<Organism>(0.0, genome, 1);
}

TEST(StandingFitnessFunctionTest, SceneHoldsGroundAndHumanForTheTrainingOnly) {
    {
        StandingFitnessFunction fitness;
        ASSERT_EQ(Scene::getInstance()->mObjects.size(), 2u);
        EXPECT_EQ(Scene::getInstance()->mObjects[1], fitness.getHuman());
    }
    EXPECT_TRUE(Scene::getInstance()->mObjects.empty());
}

TEST(StandingFitnessFunctionTest, FastModeRunsWholePassesAndStoresTheScore) {
    StandingFitnessFunction fitness;
    auto organism = organismFromStartGenome();
    organism->fitness = -123.0;

    EXPECT_FALSE(fitness.evaluate(organism.get()));

    const EvaluationResult& result = fitness.getLastEvaluation();
    EXPECT_EQ(result.stepsTaken % 66, 0);
    EXPECT_EQ(result.stepsTaken, result.passes * 66);
    EXPECT_EQ(fitness.getStepsLeft(), 500 - result.stepsTaken);
    if (fitness.getStepsLeft() <= 0) {
        EXPECT_EQ(result.stepsTaken, 528);
    }
    EXPECT_EQ(organism->fitness, static_cast<double>(result.fitness));
    EXPECT_GT(organism->fitness, 0.0);
}

TEST(StandingFitnessFunctionTest, EveryEvaluationStartsFromTheStandingPose) {
    StandingFitnessFunction fitness;
    auto organism = organismFromStartGenome();
    fitness.evaluate(organism.get());
    const double first = organism->fitness;
    fitness.evaluate(organism.get());

    EXPECT_EQ(organism->fitness, first);
}

// A population of the default training, after `epochs` epochs with structural mutation made
// frequent, so that its networks have hidden nodes and loops whose state could outlive an
// evaluation.
std::unique_ptr<Population> trainedPopulation(StandingFitnessFunction& fitness, int size,
                                              int epochs) {
    seed_random(1);
    std::ostringstream quiet;
    std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
    read_neat_parameters((std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne").c_str());
    p_add_node = 0.5;
    p_add_link = 0.5;
    p_recurrent_only = 0.3;
    Genome* genome = TrainingFiles::readStartGenome(START_GENOME, "start genome");
    auto population = std::make_unique<Population>(genome, size);
    delete genome;
    for (int generation = 1; generation <= epochs; ++generation) {
        for (Organism* organism : population->organisms) {
            fitness.evaluate(organism);
        }
        population->epoch(generation);
    }
    std::cout.rdbuf(out);
    return population;
}

bool hasHiddenNode(const Organism* organism) {
    const Network* network = organism->network;
    return network->all_nodes.size() > network->inputs.size() + network->outputs.size();
}

// Each organism's score, in list order, after evaluating them in the given order.
std::vector<double> scoresAfterEvaluating(StandingFitnessFunction& fitness,
                                          const std::vector<Organism*>& organisms,
                                          const std::vector<Organism*>& order) {
    for (Organism* organism : order) {
        fitness.evaluate(organism);
    }
    std::vector<double> scores;
    for (const Organism* organism : organisms) {
        scores.push_back(organism->fitness);
    }
    return scores;
}

TEST(StandingFitnessFunctionTest, ScoreDependsOnTheNetworkAloneWhateverWasEvaluatedBefore) {
    for (int epochs : {0, 4}) {
        SCOPED_TRACE("population after " + std::to_string(epochs) + " epochs");
        auto fitness = std::make_unique<StandingFitnessFunction>();
        auto population = trainedPopulation(*fitness, 16, epochs);
        const std::vector<Organism*> organisms = population->organisms;
        if (epochs > 0) {
            ASSERT_TRUE(std::any_of(organisms.begin(), organisms.end(), hasHiddenNode));
        }
        const std::vector<Organism*> reversed(organisms.rbegin(), organisms.rend());

        const std::vector<double> inOrder = scoresAfterEvaluating(*fitness, organisms, organisms);
        EXPECT_EQ(scoresAfterEvaluating(*fitness, organisms, reversed), inOrder);
        EXPECT_EQ(scoresAfterEvaluating(*fitness, organisms, organisms), inOrder);

        // A new training's first evaluation scores as a world that evaluated many before it.
        fitness.reset();
        StandingFitnessFunction fresh;
        fresh.evaluate(organisms.back());
        EXPECT_EQ(organisms.back()->fitness, inOrder.back());
    }
}

class StopOnThreadsTest : public ::testing::TestWithParam<int> {};

// Every thread finishes the organism it took when the stop came and takes no other one.
TEST_P(StopOnThreadsTest, StopScoresTheOrganismsUnderEvaluationAndSkipsTheRest) {
    const int threads = GetParam();
    StandingFitnessFunction fitness(threads);
    ASSERT_EQ(fitness.getThreadCount(), threads);
    Genome* genome = TrainingFiles::readStartGenome(START_GENOME, "start genome");
    ASSERT_NE(genome, nullptr);
    Population population(genome, 16);
    delete genome;
    for (Organism* organism : population.organisms) {
        organism->fitness = -1.0;
    }
    fitness.setStopRequested(true);

    EXPECT_TRUE(fitness.evaluatePopulation(&population));

    // Organisms are handed out in list order, so the scored ones lead the list.
    const std::vector<Organism*>& organisms = population.organisms;
    const auto firstUnscored = std::find_if(organisms.begin(), organisms.end(),
                                            [](const Organism* o) { return o->fitness == -1.0; });
    const long scored = firstUnscored - organisms.begin();
    EXPECT_GE(scored, 1);
    EXPECT_LE(scored, threads);
    EXPECT_TRUE(std::all_of(firstUnscored, organisms.end(),
                            [](const Organism* o) { return o->fitness == -1.0; }));
}

INSTANTIATE_TEST_SUITE_P(Threads, StopOnThreadsTest, ::testing::Values(1, 4));

}  // namespace
