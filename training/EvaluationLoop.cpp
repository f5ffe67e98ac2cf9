#include "training/EvaluationLoop.h"

#include <cmath>
#include <thread>

#include "common/graphics/Timer.h"
#include "training/FitnessFunction.h"
#include "training/GraphicsController.h"

namespace {

// The budget of one pass in fast mode; 66 steps of 0.015 s fit into it.
constexpr double FAST_PASS_SECONDS = 1.0;
constexpr double FALL_PENALTY_PER_STEP = 0.003;

}  // namespace

EvaluationLoop::EvaluationLoop(int stepBudget, float fallHeight, float stepSize)
    : mStepBudget(stepBudget), mFallHeight(fallHeight), mStepSize(stepSize) {}

EvaluationResult EvaluationLoop::run(EvaluationBody& body, FitnessFunction& stopSource,
                                     Timer& timer) const {
    return run(body, stopSource, timer, GraphicsController::getInstance());
}

EvaluationResult EvaluationLoop::run(EvaluationBody& body, FitnessFunction& stopSource,
                                     Timer& timer, GraphicsController* display) const {
    EvaluationResult result;
    result.stepsLeft = mStepBudget;
    float heightSum = 0.0f;
    float stepCount = 0.0f;
    timer.reset();

    // While the window is open, the part of a pass's time that did not fill a whole step is
    // carried into the next pass: dropping it would stop the simulation for good whenever a frame
    // takes less than one step.
    double carried = 0.0;
    while (result.stepsLeft > 0) {
        const float headHeight = body.getHeadHeight();
        if (!(headHeight > mFallHeight)) {  // a head that is not a number has fallen too
            break;
        }
        const double stepSize = mStepSize;
        const bool realTime = display != nullptr && display->isWindowOpen();
        double budget = realTime ? carried + timer.getElapsedSeconds() : FAST_PASS_SECONDS;
        while (stepSize <= budget) {
            body.step();
            budget -= stepSize;
            heightSum += body.getHeadHeight();
            stepCount += 1.0f;
            --result.stepsLeft;
            ++result.stepsTaken;
        }
        // Fast mode drops its rest: every pass takes exactly 66 steps.
        carried = realTime ? budget : 0.0;
        ++result.passes;
        if (stopSource.isStopRequested()) {
            result.stopped = true;
            if (display != nullptr) {
                display->setVisualMode(false);
            }
        }
        if (display != nullptr) {
            display->update();
        }
        std::this_thread::yield();
    }

    result.fitness = score(heightSum, stepCount, body.getFeetDistanceZ(), result.stepsLeft);
    return result;
}

float EvaluationLoop::score(float heightSum, float stepCount, float feetDistanceZ, int stepsLeft) {
    if (stepCount <= 0.0f) {
        return 0.0f;
    }
    float fitness = heightSum / stepCount;
    fitness = fitness - feetDistanceZ;
    if (stepsLeft > 0) {
        fitness = static_cast<float>(fitness / (stepsLeft * FALL_PENALTY_PER_STEP));
    }
    return std::isfinite(fitness) ? fitness : 0.0f;
}
