// Stands the human on a ground box, lets the individual's network drive it for a budget of 500
// physics steps and scores how high its head stays and for how long.
#ifndef TARVO_TRAINING_STANDINGFITNESSFUNCTION_H
#define TARVO_TRAINING_STANDINGFITNESSFUNCTION_H

#include "common/graphics/Vector3.h"
#include "training/EvaluationLoop.h"
#include "training/FitnessFunction.h"

class ODEHuman;

class StandingFitnessFunction : public FitnessFunction {
  public:
    // Builds the ground and the human in the scene, which owns them.
    StandingFitnessFunction();
    // Clears the scene, deleting the ground and the human.
    ~StandingFitnessFunction() override;

    bool evaluate(build::Individual* individual) override;
    void setupScene() override;
    void cleanupScene() override;

    // The human of this training; the scene owns it.
    ODEHuman* getHuman() const { return mHumanPtr; }
    int getStepsLeft() const { return mStepsLeft; }
    // The pass and step counts of the last evaluation, for diagnostics.
    const EvaluationResult& getLastEvaluation() const { return mLastEvaluation; }

  private:
    int mStepsPerEvaluation = 500;
    ODEHuman* mHumanPtr = nullptr;
    Vector3 mStartPosition{0.0f, 6.11f, 0.0f};
    int mStepsLeft = 0;
    float mFallHeight = 5.0f;
    EvaluationResult mLastEvaluation;
};

#endif
