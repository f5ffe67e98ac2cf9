/*
 * Checks the human's brain when it is a NEAT Network. It covers which sensors the body reads and
 * in what order, how an output becomes a hinge torque (output x 200 x gain), and that a network
 * with no outputs, the wrong number of outputs or too many inputs is refused before any torque.
 * makeNetwork builds networks in which each output depends on the head-height sensor alone, so
 * every output follows from its weight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/Ode/brain_adapter.h"
#include "common/Ode/brain_fixture.h"
#include "common/Ode/human_world.h"
#include "neat/Network.h"
#include "neat/Node.h"

namespace {

// Index of the head-height sensor among the brain's inputs. Sensors 0 to 2 are the head's velocity
// and 4 to 14 the hinge angles.
constexpr int kHeightSensor = 3;

// sensors sensor nodes and one output per weight, each fed by the head-height sensor alone, so
// that output k is a known function of weights[k].
std::unique_ptr<Network> makeNetwork(const std::vector<double>& weights, int sensors = 15) {
    // Inputs get ids 1..sensors and outputs 100+k. `sensors` must exceed kHeightSensor, since
    // every output reads that input.
    std::vector<Node*> inputs, outputs, all;
    for (int i = 0; i < sensors; ++i) {
        inputs.push_back(new Node(SENSOR, i + 1, INPUT));
        all.push_back(inputs.back());
    }
    for (std::size_t k = 0; k < weights.size(); ++k) {
        Node* out = new Node(NEURON, static_cast<int>(100 + k), OUTPUT);
        out->add_incoming(inputs[kHeightSensor], weights[k]);
        outputs.push_back(out);
        all.push_back(out);
    }
    return std::make_unique<Network>(inputs, outputs, all, 1);
}

class HumanBrainTest : public ::testing::Test {
  protected:
    HumanWorld world;
    ODEHuman& human = *world.human;
};

TEST_F(HumanBrainTest, SensorsAfterResetReadOnlyTheHeadHeight) {
    world.step(20);
    human.resetPose(kStartPosition);
    double sensors[ODEHuman::NUM_BRAIN_INPUTS];
    human.readSensors(sensors);
    // Resetting zeroes every velocity and hinge angle, so only the head height of 7.865 remains.
    for (int i = 0; i < ODEHuman::NUM_BRAIN_INPUTS; ++i) {
        EXPECT_NEAR(sensors[i], i == kHeightSensor ? 7.865 : 0.0, 1e-5) << "sensor " << i;
    }
}

TEST_F(HumanBrainTest, SensorsReadTheHeadAndTheHingesInBrainOrder) {
    world.step(30);  // falling limp bends the joints
    double sensors[ODEHuman::NUM_BRAIN_INPUTS];
    human.readSensors(sensors);
    const dReal* v = dBodyGetLinearVel(human.mHead->getBody());
    EXPECT_DOUBLE_EQ(sensors[0], v[0]);
    EXPECT_DOUBLE_EQ(sensors[1], v[1]);
    EXPECT_DOUBLE_EQ(sensors[2], v[2]);
    EXPECT_FLOAT_EQ(static_cast<float>(sensors[3]), human.getHeadHeightAboveFoot());
    const dJointID hinges[] = {human.mShoulderMinusX, human.mShoulderPlusX, human.mElbowMinusX,
                               human.mElbowPlusX,     human.mHipMinusX,     human.mHipPlusX,
                               human.mKneeMinusX,     human.mKneePlusX,     human.mAnkleMinusX,
                               human.mAnklePlusX,     human.mNeck};
    // Without this, a run in which every angle stayed zero would match any order of hinges.
    bool someAngleMoved = false;
    for (int k = 0; k < 11; ++k) {
        EXPECT_DOUBLE_EQ(sensors[4 + k], dJointGetHingeAngle(hinges[k])) << "sensor " << 4 + k;
        someAngleMoved = someAngleMoved || std::abs(sensors[4 + k]) > 1e-3;
    }
    EXPECT_TRUE(someAngleMoved);
}

TEST(HingeTorque, ScalesTheOutputByTheBaseTorqueAndGain) {
    struct Case {
        double output;
        float gain;
        float torque;
    };
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // ODE asserts on a torque that is no finite number: such an output moves nothing, also one
    // that is finite but beyond a float once scaled (1e300).
    const Case cases[] = {{0.5, 1, 100}, {0.5, 5, 500},  {0.5, 10, 1000}, {0.5, 2, 200},
                          {0, 10, 0},    {-1, 5, -1000}, {1, 1, 200},     {kNan, 10, 0},
                          {kInf, 1, 0},  {-kInf, 5, 0},  {1e300, 1, 0}};
    // For example 0.5 x 5 x 200 = 500. 1e300 x 200 is finite as a double but not as a float, so it
    // gives 0.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(hingeTorque(c.output, c.gain), c.torque) << c.output << " x " << c.gain;
    }
}

TEST_F(HumanBrainTest, OutputsDriveTheirHingesWithTheirGains) {
    // Distinct outputs, a zero and negative ones, so that a mixed-up hinge or gain shows.
    const std::vector<double> weights = {0.01, 0.02, -0.03, 0.04, 0.05, -0.06,
                                         0.07, 0.0,  0.09,  -0.1, 0.11};
    auto network = makeNetwork(weights);
    human.setBrain(network.get());
    human.updateBrain();
    std::array<double, ODEHuman::NUM_HINGES> torques{};
    for (int k = 0; k < 11; ++k) {
        const double output = network->outputs[k]->activation;
        // An output is zero exactly when its weight is, so one hinge gets no torque while the
        // others differ in sign and size.
        EXPECT_EQ(output == 0.0, weights[k] == 0.0) << "output " << k;
        torques[k] = static_cast<float>(200.0 * output * kGains[k]);
    }
    expectTorques(human, torques);
}

// Huge weights of opposite sign feeding one output make its sum inf - inf: that hinge alone gets
// no torque, while an output whose sum is merely infinite squashes to 1 and acts.
TEST_F(HumanBrainTest, OutputThatIsNotANumberLeavesOnlyItsHingeWithoutTorque) {
    std::vector<double> weights(11, 0.05);
    weights[0] = 1.7e308;
    weights[1] = 1.7e308;
    auto network = makeNetwork(weights);
    // Output 0 now gets +1.7e308 and -1.7e308 from the same sensor. Each product with 7.865
    // overflows to an infinity, and their sum is NaN.
    network->outputs[0]->add_incoming(network->inputs[kHeightSensor], -1.7e308);
    human.setBrain(network.get());
    human.updateBrain();
    ASSERT_TRUE(std::isnan(network->outputs[0]->activation));
    ASSERT_EQ(network->outputs[1]->activation, 1.0);
    std::array<double, ODEHuman::NUM_HINGES> torques{};
    // Hinge 0 keeps its zero expected torque, so the loop starts at 1.
    for (int k = 1; k < 11; ++k) {
        torques[k] = static_cast<float>(200.0 * network->outputs[k]->activation * kGains[k]);
    }
    expectTorques(human, torques);
}

TEST_F(HumanBrainTest, TorquesActDuringTheNextStepOnly) {
    auto network = makeNetwork(std::vector<double>(11, 0.1));
    human.setBrain(network.get());
    human.updateBrain();
    world.step(1);
    // ODE clears the accumulators after a step, so the brain's torques must be applied again
    // before each one.
    expectNoTorque(human);
}

TEST_F(HumanBrainTest, MissingBrainFailsItsAssertionAndAppliesNothing) {
    ::testing::internal::CaptureStderr();
    human.updateBrain();
    const std::string message = ::testing::internal::GetCapturedStderr();
    // The assertion's message names the missing member, and nothing is applied.
    EXPECT_NE(message.find("mBrain"), std::string::npos);
    expectNoTorque(human);
}

TEST_F(HumanBrainTest, WrongOutputCountFailsItsAssertionBeforeAnyTorque) {
    // One output too few and one too many.
    for (const std::size_t outputs : {10u, 12u}) {
        auto network = makeNetwork(std::vector<double>(outputs, 0.1));
        human.setBrain(network.get());
        ::testing::internal::CaptureStderr();
        human.updateBrain();
        const std::string message = ::testing::internal::GetCapturedStderr();
        // The count is checked before the torques are applied, so no hinge gets any.
        EXPECT_NE(message.find("NUM_BRAIN_OUTPUTS == i"), std::string::npos) << outputs;
        expectNoTorque(human);
    }
    // The networks die in the loop, so the human must not keep the last one.
    human.setBrain(nullptr);
}

TEST_F(HumanBrainTest, NetworkWithMoreSensorsThanTheBodyHasIsRefused) {
    auto network = makeNetwork(std::vector<double>(11, 0.1), 16);
    human.setBrain(network.get());
    ::testing::internal::CaptureStderr();
    human.updateBrain();
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    expectNoTorque(human);
    // No input was loaded either: the refusal comes before the sensors are fed to the network.
    for (Node* input : network->inputs) {
        EXPECT_EQ(input->activation_count, 0);
    }
}

}  // namespace
