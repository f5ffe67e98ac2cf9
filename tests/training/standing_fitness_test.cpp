// The standing fitness function on the real human.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Ode/ODEHuman.h"
#include "common/Ode/Scene.h"
#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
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

TEST(StandingFitnessFunctionTest, StopScoresTheCurrentOrganismAndSkipsTheRest) {
    StandingFitnessFunction fitness;
    Genome* genome = TrainingFiles::readStartGenome(START_GENOME, "start genome");
    ASSERT_NE(genome, nullptr);
    Population population(genome, 4);
    delete genome;
    for (Organism* organism : population.organisms) {
        organism->fitness = -1.0;
    }
    fitness.setStopRequested(true);

    EXPECT_TRUE(fitness.evaluatePopulation(&population));

    EXPECT_NE(population.organisms[0]->fitness, -1.0);
    for (size_t i = 1; i < population.organisms.size(); ++i) {
        EXPECT_EQ(population.organisms[i]->fitness, -1.0);
    }
}

}  // namespace
