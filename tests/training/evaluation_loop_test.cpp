// The pass structure and the score of a standing evaluation, on a scripted body.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/graphics/Timer.h"
#include "training/EvaluationLoop.h"
#include "training/FitnessFunction.h"
#include "training/GraphicsController.h"

namespace {

// The loop runs 66-step passes against this step budget, so eight full passes take 528 steps and
// overshoot it by 28.
constexpr int BUDGET = 500;
constexpr float FALL_HEIGHT = 5.0f;
constexpr float STEP = 0.015f;

// Stands at a fixed head height and drops to a lower one after a given number of steps.
class ScriptedBody : public EvaluationBody {
  public:
    ScriptedBody(float height, int fallAfterSteps, float heightAfterFall, float feet)
        : mHeight(height), mFallAfter(fallAfterSteps), mFallen(heightAfterFall), mFeet(feet) {}

    // step() counts the step before the height is read, so the fallen height first shows on step
    // number fallAfterSteps.
    float getHeadHeight() override { return mSteps >= mFallAfter ? mFallen : mHeight; }
    void step() override { ++mSteps; }
    float getFeetDistanceZ() override { return mFeet; }
    int steps() const { return mSteps; }

  private:
    float mHeight;
    int mFallAfter;
    float mFallen;
    float mFeet;
    int mSteps = 0;
};

// Serves only as the holder of the stop request; its own evaluate, setup and cleanup do nothing.
class StopFlag : public FitnessFunction {
  public:
    bool evaluate(build::Individual*) override { return false; }
    void setupScene() override {}
    void cleanupScene() override {}
};

EvaluationResult runOn(ScriptedBody& body, FitnessFunction& stop) {
    Timer timer;
    return EvaluationLoop(BUDGET, FALL_HEIGHT, STEP).run(body, stop, timer);
}

// Large enough that no body using it falls within the 528 steps of a full run.
constexpr int NEVER = 1 << 30;

TEST(EvaluationLoopTest, StandingBodyRunsEightFullPassesUndivided) {
    ScriptedBody body(7.25f, NEVER, 0.0f, 1.0f);
    StopFlag stop;
    const EvaluationResult result = runOn(body, stop);

    // The head never goes below FALL_HEIGHT, so all eight passes run. The score is 7.25 minus 1.0
    // for the feet, left undivided because stepsLeft is -28.
    EXPECT_EQ(result.passes, 8);
    EXPECT_EQ(result.stepsTaken, 528);
    EXPECT_EQ(body.steps(), 528);
    EXPECT_EQ(result.stepsLeft, -28);
    EXPECT_FLOAT_EQ(result.fitness, 6.25f);
    EXPECT_FALSE(result.stopped);
}

struct FallCase {
    int fallAfterSteps;
    int expectedSteps;  // the pass in which the fall happens still counts in full
};

class FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTest, FallIsNoticedAtTheNextPassBoundaryAndDividesByStepsLeft) {
    const FallCase c = GetParam();
    ScriptedBody body(8.0f, c.fallAfterSteps, 2.0f, 0.0f);
    StopFlag stop;
    const EvaluationResult result = runOn(body, stop);

    // A fall after 10 steps gives 9 readings at 8.0 and then 57 at 2.0, up to the boundary at 66.
    // With 434 steps left, the mean is divided by 0.003 × 434 = 1.302.
    const int upSteps = c.fallAfterSteps - 1;  // heights are read after each step
    const double mean = (8.0 * upSteps + 2.0 * (c.expectedSteps - upSteps)) / c.expectedSteps;
    const int left = BUDGET - c.expectedSteps;
    EXPECT_EQ(result.stepsTaken, c.expectedSteps);
    EXPECT_EQ(result.stepsLeft, left);
    EXPECT_NEAR(result.fitness, mean / (0.003 * left), 1e-4);
}

// 66 and 67 sit on either side of the first pass boundary. A fall after 400 steps lands in the
// seventh pass, which ends at 462.
INSTANTIATE_TEST_SUITE_P(PassBoundaries, FallTest,
                         ::testing::Values(FallCase{10, 66}, FallCase{66, 66}, FallCase{67, 132},
                                           FallCase{198, 198}, FallCase{400, 462}));

// 4.0 is already below FALL_HEIGHT before any step, so the loop ends at once and the score is
// zero.
TEST(EvaluationLoopTest, HeadAlreadyDownScoresZeroWithoutAStep) {
    ScriptedBody body(4.0f, NEVER, 0.0f, 3.0f);
    StopFlag stop;
    const EvaluationResult result = runOn(body, stop);

    EXPECT_EQ(result.stepsTaken, 0);
    EXPECT_EQ(result.passes, 0);
    EXPECT_EQ(result.fitness, 0.0f);
}

// The NaN appears on step 66 and ends the run at the first boundary, and the score must still be a
// number.
TEST(EvaluationLoopTest, HeadThatIsNotANumberCountsAsFallen) {
    ScriptedBody body(7.0f, 66, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    StopFlag stop;
    const EvaluationResult result = runOn(body, stop);

    EXPECT_EQ(result.passes, 1);
    EXPECT_FALSE(std::isnan(result.fitness));
}

// A stop request switches off visual mode on the GraphicsController singleton, yet all 528 steps
// still run.
TEST(EvaluationLoopTest, StopSwitchesVisualModeOffButTheEvaluationRunsToItsEnd) {
    ScriptedBody body(7.0f, NEVER, 0.0f, 0.0f);
    StopFlag stop;
    stop.setStopRequested(true);
    const EvaluationResult result = runOn(body, stop);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.stepsTaken, 528);
    EXPECT_FALSE(GraphicsController::getInstance()->isVisualMode());
}

struct ScoreCase {
    float meanHeight;
    float feet;
    int stepsLeft;
    float expected;
};

class ScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, MeanLessFeetDividedByTheStepsLeft) {
    const ScoreCase c = GetParam();
    const float steps = 100.0f;
    // The sum passed is the mean × 100 over 100 steps, so score works with the mean unchanged.
    EXPECT_NEAR(EvaluationLoop::score(c.meanHeight * steps, steps, c.feet, c.stepsLeft), c.expected,
                1e-3);
}

// For a mean of 5.5, feet of 1.0 and 302 steps left: (5.5 − 1.0) / (0.003 × 302) = 4.5 / 0.906.
// The last case gives −1 / 0.312 ≈ −3.2051.
INSTANTIATE_TEST_SUITE_P(
    Formula, ScoreTest,
    ::testing::Values(ScoreCase{7.0f, 1.0f, -28, 6.0f},           // budget used up: undivided
                      ScoreCase{7.0f, 0.0f, 0, 7.0f},             // exactly used up
                      ScoreCase{6.0f, 0.0f, 434, 6.0f / 1.302f},  // fell in the first pass
                      ScoreCase{5.5f, 1.0f, 302, 4.5f / 0.906f},  // 302 left divides by 0.906
                      ScoreCase{2.0f, 3.0f, 104, -3.2051f}));     // negative grows by the division

// With zero steps there is no mean to take, and the score is zero whatever the feet and the steps
// left.
TEST(EvaluationLoopTest, ScoreWithoutStepsIsZero) {
    EXPECT_EQ(EvaluationLoop::score(0.0f, 0.0f, 2.0f, 500), 0.0f);
}

}  // namespace
