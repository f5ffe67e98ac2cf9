// Evaluations while the visualization window is open: paced to the wall clock, and a stop that
// closes the window and finishes the evaluation at fast-mode pace.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "training/GraphicsController.h"
#include "training/StandingFitnessFunction.h"
#include "training/TrainingFiles.h"

namespace {

std::unique_ptr<Organism> organismFromStartGenome() {
    Genome* genome = TrainingFiles::readStartGenome(
        std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes", "start genome");
    EXPECT_NE(genome, nullptr);
    return std::make_unique<Organism>(0.0, genome, 1);
}

void onWorker(const std::function<void()>& body) {
    std::thread worker(body);
    worker.join();
}

TEST(VisualEvaluationTest, OpenWindowPacesTheSimulationToTheWallClock) {
    onWorker([] {
        StandingFitnessFunction fitness;
        GraphicsController* graphics = GraphicsController::getInstance();
        auto organism = organismFromStartGenome();
        graphics->setVisualMode(true);
        graphics->update();
        ASSERT_TRUE(graphics->isWindowOpen());

        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(fitness.evaluate(organism.get()));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        const EvaluationResult& result = fitness.getLastEvaluation();
        EXPECT_TRUE(graphics->isWindowOpen());
        EXPECT_GT(result.stepsTaken, 0);
        // Never faster than real time; whole-pass chunks of 66 are the fast-mode pattern.
        EXPECT_GE(seconds, result.stepsTaken * 0.015 * 0.95);
        EXPECT_GT(result.passes, result.stepsTaken / 66 + 1);
        graphics->setVisualMode(false);
        graphics->update();
        EXPECT_FALSE(graphics->isWindowOpen());
    });
}

TEST(VisualEvaluationTest, StopClosesTheWindowAndFinishesAtFastPace) {
    onWorker([] {
        StandingFitnessFunction fitness;
        GraphicsController* graphics = GraphicsController::getInstance();
        auto organism = organismFromStartGenome();
        graphics->setVisualMode(true);
        graphics->update();
        ASSERT_TRUE(graphics->isWindowOpen());
        fitness.setStopRequested(true);

        EXPECT_TRUE(fitness.evaluate(organism.get()));

        const EvaluationResult& result = fitness.getLastEvaluation();
        EXPECT_FALSE(graphics->isWindowOpen());
        EXPECT_FALSE(graphics->isVisualMode());
        // The first pass found almost no time on the freshly reset timer; the rest ran 66 a pass.
        EXPECT_LT(result.stepsTaken % 66, 3);
        EXPECT_GT(organism->fitness, 0.0);
    });
}

// While the window is open the helpers take no organism: the training thread's organism, shown
// for a few frames and then stopped, is the only one scored, where in fast mode every thread
// would have scored one by then.
TEST(VisualEvaluationTest, OpenWindowLeavesEveryOrganismToTheTrainingThread) {
    onWorker([] {
        StandingFitnessFunction fitness(4);
        GraphicsController* graphics = GraphicsController::getInstance();
        Genome* genome = TrainingFiles::readStartGenome(
            std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes", "start genome");
        ASSERT_NE(genome, nullptr);
        Population population(genome, 8);
        delete genome;
        for (Organism* organism : population.organisms) {
            organism->fitness = -1.0;
        }
        int frames = 0;
        graphics->setFrameObserver([&](int, int) {
            if (++frames == 4) {
                fitness.setStopRequested(true);
            }
        });
        graphics->setVisualMode(true);
        graphics->update();
        ASSERT_TRUE(graphics->isWindowOpen());

        EXPECT_TRUE(fitness.evaluatePopulation(&population));

        graphics->setFrameObserver(nullptr);
        EXPECT_GE(frames, 4);
        EXPECT_FALSE(graphics->isWindowOpen());
        EXPECT_NE(population.organisms[0]->fitness, -1.0);
        for (size_t i = 1; i < population.organisms.size(); ++i) {
            EXPECT_EQ(population.organisms[i]->fitness, -1.0) << "organism " << i;
        }
    });
}

}  // namespace
