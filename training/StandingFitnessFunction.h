// Stands the human on a ground box, lets the individual's network drive it for a budget of 500
// physics steps and scores how high its head stays and for how long. A generation is evaluated
// on several threads, each with a world of its own; the training thread's world is the one in the
// process-wide scene, which the visualization window shows.
#ifndef TARVO_TRAINING_STANDINGFITNESSFUNCTION_H
#define TARVO_TRAINING_STANDINGFITNESSFUNCTION_H

#include <memory>
#include <vector>

#include "common/graphics/Vector3.h"
#include "training/EvaluationLoop.h"
#include "training/EvaluationTeam.h"
#include "training/FitnessFunction.h"
#include "training/StandingWorld.h"

class ODEHuman;

class StandingFitnessFunction : public FitnessFunction {
  public:
    // Builds the ground and the human in the scene, which owns them, and starts the helper
    // threads that evaluate beside the training thread: `threads` threads in all, the training
    // thread included; 0 means one per core. The observer, if any, is told of every evaluation.
    explicit StandingFitnessFunction(int threads = 0, StandingWorld::Observer* observer = nullptr);
    // Ends the helper threads and clears the scene, deleting the ground and the human.
    ~StandingFitnessFunction() override;

    // Evaluates the individual on the calling (training) thread, in the process-wide scene.
    bool evaluate(build::Individual* individual) override;
    void setupScene() override;
    void cleanupScene() override;

    // The human of this training in the process-wide scene; the scene owns it.
    ODEHuman* getHuman() const { return mHumanPtr; }
    // Of the last evaluation on the training thread.
    int getStepsLeft() const;
    // The pass and step counts of the last evaluation on the training thread, for diagnostics.
    const EvaluationResult& getLastEvaluation() const;
    // The threads a generation is evaluated on, the training thread included.
    int getThreadCount() const { return mTeam->getHelperCount() + 1; }

  protected:
    // Hands the individuals out to the training thread and the helpers; while the visualization
    // window is open, or visual mode is asked for, only the training thread takes them.
    bool evaluateIndividuals(const std::vector<build::Individual*>& individuals) override;

  private:
    StandingWorld::Setup setup() const;

    int mStepsPerEvaluation = 500;
    ODEHuman* mHumanPtr = nullptr;
    Vector3 mStartPosition{0.0f, 6.11f, 0.0f};
    float mFallHeight = 5.0f;
    StandingWorld::Observer* mObserver;
    std::unique_ptr<StandingWorld> mWorld;
    std::unique_ptr<EvaluationTeam> mTeam;
};

#endif
