// The standing fitness function on the real human.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Ode/ODEHuman.h"
#include "common/Ode/OdeMessages.h"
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

// ODE's messages are summed up by the training alone: evaluations outside one, as a benchmark's,
// leave the error stream to whoever runs them.
TEST(StandingFitnessFunctionTest, EvaluationsOutsideATrainingWriteNothingToTheErrorStream) {
    auto organism = organismFromStartGenome();
    testing::internal::CaptureStderr();
    {
        StandingFitnessFunction fitness;
        fitness.evaluate(organism.get());
        // The rest pose makes ODE's solver report at the first step.
        EXPECT_GT(OdeMessages::count(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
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

class StopOnThreadsTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        Genome* genome = TrainingFiles::readStartGenome(START_GENOME, "start genome");
        ASSERT_NE(genome, nullptr);
        mPopulation = std::make_unique<Population>(genome, 32);
        delete genome;
        for (Organism* organism : mPopulation->organisms) {
            organism->fitness = UNSCORED;
        }
    }
    // How many organisms lead the list with a score, after checking that none after them has one:
    // organisms are handed out in list order.
    long scoredPrefix() const {
        const std::vector<Organism*>& organisms = mPopulation->organisms;
        const auto firstUnscored =
            std::find_if(organisms.begin(), organisms.end(),
                         [](const Organism* o) { return o->fitness == UNSCORED; });
        EXPECT_TRUE(std::all_of(firstUnscored, organisms.end(),
                                [](const Organism* o) { return o->fitness == UNSCORED; }));
        return firstUnscored - organisms.begin();
    }

    static constexpr double UNSCORED = -1.0;
    std::unique_ptr<Population> mPopulation;
};

// Before the generation no helper takes an organism: the training thread scores the first one and
// sees the stop in it.
TEST_P(StopOnThreadsTest, StopBeforeTheGenerationScoresOneOrganism) {
    const int threads = GetParam();
    StandingFitnessFunction fitness(threads);
    ASSERT_EQ(fitness.getThreadCount(), threads);
    fitness.setStopRequested(true);

    EXPECT_TRUE(fitness.evaluatePopulation(mPopulation.get()));
    EXPECT_EQ(scoredPrefix(), 1);
}

// Requests the stop from the thread that scored the stopAfter-th organism, right after its score
// was stored: a helper's when there are helpers, so that the stop comes while the other threads
// are in the middle of their evaluations.
class StopInTheMiddle : public StandingWorld::Observer {
  public:
    StopInTheMiddle(int stopAfter, bool byHelper) : mStopAfter(stopAfter), mByHelper(byHelper) {}
    void attach(FitnessFunction& fitness) { mFitness = &fitness; }

    struct Start {
        std::thread::id thread;
        bool afterStop;
    };

    void started(const build::Individual*) override {
        std::unique_lock<std::mutex> lock(mLock);
        const bool helper = std::this_thread::get_id() != mTrainingThread;
        mStarts.push_back({std::this_thread::get_id(), mStopRequested});
        if (helper) {
            mHelperBegun = true;
            mChanged.notify_all();
        } else if (mByHelper) {
            // However the threads are scheduled, a helper takes part before the stop.
            mChanged.wait_for(lock, std::chrono::seconds(30), [this] { return mHelperBegun; });
        }
    }
    void scored(const build::Individual*) override {
        std::lock_guard<std::mutex> guard(mLock);
        const bool helper = std::this_thread::get_id() != mTrainingThread;
        if (++mScored >= mStopAfter && !mStopRequested && helper == mByHelper) {
            mStopRequested = true;
            mStopper = std::this_thread::get_id();
            mFitness->setStopRequested(true);
        }
    }

    bool stopRequested() {
        std::lock_guard<std::mutex> guard(mLock);
        return mStopRequested;
    }
    std::thread::id stopper() {
        std::lock_guard<std::mutex> guard(mLock);
        return mStopper;
    }
    std::vector<Start> starts() {
        std::lock_guard<std::mutex> guard(mLock);
        return mStarts;
    }

  private:
    const int mStopAfter;
    const bool mByHelper;
    const std::thread::id mTrainingThread = std::this_thread::get_id();
    FitnessFunction* mFitness = nullptr;
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mHelperBegun = false;
    bool mStopRequested = false;
    std::thread::id mStopper;
    int mScored = 0;
    std::vector<Start> mStarts;
};

// Every thread finishes the organism it took when the stop came; no helper takes another.
TEST_P(StopOnThreadsTest, StopInTheMiddleOfAGenerationScoresTheOrganismsUnderEvaluationOnly) {
    const int threads = GetParam();
    const int stopAfter = 4;
    StopInTheMiddle observer(stopAfter, threads > 1);
    StandingFitnessFunction fitness(threads, &observer);
    observer.attach(fitness);
    ASSERT_EQ(fitness.getThreadCount(), threads);

    EXPECT_TRUE(fitness.evaluatePopulation(mPopulation.get()));

    ASSERT_TRUE(observer.stopRequested());
    const std::vector<StopInTheMiddle::Start> starts = observer.starts();
    const long scored = scoredPrefix();
    EXPECT_EQ(scored, static_cast<long>(starts.size()));
    EXPECT_GT(scored, stopAfter);
    EXPECT_LT(scored, static_cast<long>(mPopulation->organisms.size()));
    const long afterStop = std::count_if(
        starts.begin(), starts.end(), [](const StopInTheMiddle::Start& s) { return s.afterStop; });
    if (threads == 1) {
        // The next organism sees the stop in its first pass and ends the generation.
        EXPECT_EQ(afterStop, 1);
        EXPECT_EQ(scored, stopAfter + 1);
        return;
    }
    // The helper that requested the stop takes nothing more. A helper that was allowed to take
    // just before the stop, and the training thread, whose evaluation ended just before it, may
    // each still start one.
    const std::thread::id stopper = observer.stopper();
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(),
                            [stopper](const StopInTheMiddle::Start& s) {
                                return s.afterStop && s.thread == stopper;
                            }),
              0);
    EXPECT_LE(afterStop, threads - 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, StopOnThreadsTest, ::testing::Values(1, 4));

}  // namespace
