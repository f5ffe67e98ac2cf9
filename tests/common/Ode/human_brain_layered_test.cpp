/*
 * Checks the human's brain when it is a LayeredNet. A hinge's torque is the output times 1200
 * times its gain; sensors are read in single precision; a net of the wrong shape, or no net at
 * all, applies no torque. Expected torques are checked with expectTorques, which reads them back
 * from the bodies' torque accumulators.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "common/Ode/brain_adapter.h"
#include "common/Ode/brain_fixture.h"
#include "common/Ode/human_world.h"
#include "layered_net/LayeredNet.h"

namespace {

class LayeredHumanBrainTest : public ::testing::Test {
  protected:
    HumanWorld world;
    ODEHuman& human = *world.human;
};

TEST(LayeredHingeTorque, IsSixTimesTheMainBuilds) {
    struct Case {
        float output;
        float gain;
        float torque;
    };
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // ODE asserts on a torque that is no finite number: such an output moves nothing, also one
    // that is finite but beyond a float once scaled (3e38).
    const Case cases[] = {{0.5f, 1, 600}, {0.5f, 5, 3000}, {0.5f, 10, 6000}, {0.5f, 2, 1200},
                          {0, 10, 0},     {-1, 2, -2400},  {kNan, 10, 0},    {kInf, 1, 0},
                          {-kInf, 2, 0},  {3e38f, 10, 0}};
    // Finite cases give output x 1200 x gain: 0.5 x 5 x 1200 = 3000, and -1 x 2 x 1200 = -2400.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(hingeTorque(c.output, c.gain), c.torque) << c.output << " x " << c.gain;
    }
}

TEST_F(LayeredHumanBrainTest, SensorsAreSinglePrecision) {
    float sensors[ODEHuman::NUM_BRAIN_INPUTS];
    human.readSensors(sensors);
    // At rest the head stands 7.865 above the foot, and sensor 14, the neck's angle, is exactly
    // zero.
    EXPECT_FLOAT_EQ(sensors[3], 7.865f);
    EXPECT_EQ(sensors[14], 0.0f);
}

TEST_F(LayeredHumanBrainTest, OutputsDriveTheirHingesWithSixfoldTorque) {
    const int hidden[] = {2, 5, 5};
    LayeredNet net(15, hidden, 11, LAYERED_SIGMOID);
    // Ten steps of falling move the sensors, and so the outputs, away from the rest pose's values.
    world.step(10);
    float sensors[ODEHuman::NUM_BRAIN_INPUTS];
    human.readSensors(sensors);
    float outputs[ODEHuman::NUM_BRAIN_OUTPUTS];
    // The expected outputs come from evaluating the same net on the same sensors before the human
    // does. They match only if an evaluation leaves no state behind.
    net.evaluate(sensors, outputs);

    human.setBrain(&net);
    human.updateBrain();
    std::array<double, ODEHuman::NUM_HINGES> torques{};
    for (int k = 0; k < 11; ++k) {
        torques[k] = outputs[k] * (1200.0f * kGains[k]);
    }
    expectTorques(human, torques);
}

TEST_F(LayeredHumanBrainTest, UpdateWithoutBrainChangesNothing) {
    ::testing::internal::CaptureStderr();
    human.updateBrain();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    expectNoTorque(human);
}

TEST_F(LayeredHumanBrainTest, NetworkOfAnotherShapeIsRefused) {
    const int hidden[] = {1, 4};
    for (const auto& shape : {std::pair{15, 3}, std::pair{20, 11}}) {
        LayeredNet net(shape.first, hidden, shape.second, LAYERED_SIGMOID);
        human.setBrain(&net);
        ::testing::internal::CaptureStderr();
        human.updateBrain();
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        expectNoTorque(human);
    }
    // The last net dies with the loop's scope, while the human outlives it, so the human must not
    // keep pointing at it.
    human.setBrain(nullptr);
}

}  // namespace
