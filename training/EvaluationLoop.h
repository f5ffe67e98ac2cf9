// The pass structure of one standing evaluation, apart from the body it drives: passes of whole
// physics steps (66 per pass in fast mode, as many as the wall clock allows while the window is
// open, so that the simulation keeps real time), the fall test between passes, the stop check,
// the window update and the score.
#ifndef TARVO_TRAINING_EVALUATIONLOOP_H
#define TARVO_TRAINING_EVALUATIONLOOP_H

class FitnessFunction;
class GraphicsController;
class Timer;

// What the loop drives.
class EvaluationBody {
  public:
    virtual float getHeadHeight() = 0;
    // One physics step, then one brain update.
    virtual void step() = 0;
    virtual float getFeetDistanceZ() = 0;

  protected:
    ~EvaluationBody() = default;
};

struct EvaluationResult {
    float fitness = 0.0f;
    // At or below 0 when the budget was used up: a pass may overrun it.
    int stepsLeft = 0;
    int stepsTaken = 0;
    int passes = 0;
    bool stopped = false;
};

class EvaluationLoop {
  public:
    EvaluationLoop(int stepBudget, float fallHeight, float stepSize);

    // Resets the timer, runs the passes and scores them. While display's window is open the passes
    // keep real time, and display is updated after every pass; a stop seen on stopSource switches
    // its visual mode off. Without a display (a helper thread, which has no window) every pass is
    // a fast-mode pass. The evaluation itself runs to its normal end either way.
    EvaluationResult run(EvaluationBody& body, FitnessFunction& stopSource, Timer& timer,
                         GraphicsController* display) const;
    // The training thread's evaluation, shown in the visualization window.
    EvaluationResult run(EvaluationBody& body, FitnessFunction& stopSource, Timer& timer) const;

    // Mean height less the feet term, divided by 0.003 per step left when the body fell early;
    // each step in single precision. Defined as 0 when no step was taken or the result is not a
    // number, so that a broken evaluation never feeds NaN into the epoch.
    static float score(float heightSum, float stepCount, float feetDistanceZ, int stepsLeft);

  private:
    int mStepBudget;
    float mFallHeight;
    float mStepSize;
};

#endif
