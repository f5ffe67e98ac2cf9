/*
 * Checks the human figure in a HumanWorld. It covers the scaled sizes and rest positions of the
 * parts; the hinges' anchors, axes, stops and body order; readings such as head height and feet
 * distance; and everything resetPose restores. Other tests step the world: falling limp with and
 * without ground, contacts between overlapping parts, and how ODE's solver messages are counted.
 * Figures stepped on several threads, at once or one thread after another, must fall as one
 * stepped alone does.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Ode/OdeMessages.h"
#include "common/Ode/human_world.h"

namespace {

// Tolerance for positions, sizes and readings compared as floats.
constexpr float kTol = 1e-5f;

// Compares the three components of a position, anchor or axis; `what` names the part in a failure
// message.
void expectAt(const dReal* p, float x, float y, float z, const char* what) {
    EXPECT_NEAR(p[0], x, kTol) << what;
    EXPECT_NEAR(p[1], y, kTol) << what;
    EXPECT_NEAR(p[2], z, kTol) << what;
}

class HumanTest : public ::testing::Test {
  protected:
    HumanWorld world;
    ODEHuman& human = *world.human;
};

// Where each part's geometry stands in the space's list, in part order.
std::vector<int> spaceOrder(const ODEHuman& figure) {
    // Every part is looked up in the torso's space. A part whose geometry is not there adds no
    // entry, so a shorter list shows a missing part.
    dSpaceID space = dGeomGetSpace(figure.mTorso->getGeom());
    std::vector<int> order;
    for (const ODEObject* part : figure.getParts()) {
        for (int i = 0; i < dSpaceGetNumGeoms(space); ++i) {
            if (dSpaceGetGeom(space, i) == part->getGeom()) {
                order.push_back(i);
            }
        }
    }
    return order;
}

TEST_F(HumanTest, ResetGivesTheSpaceTheOrderOfAFreshFigure) {
    const std::vector<int> fresh = spaceOrder(human);
    ASSERT_EQ(fresh.size(), static_cast<size_t>(ODEHuman::NUM_PARTS));
    // Falling moves the parts, and ODE moves each geometry that moved to the front of the list.
    world.step(200);
    // Guards that the fall did reorder the list, so that the reset really has an order to restore.
    ASSERT_NE(spaceOrder(human), fresh);
    human.resetPose(kStartPosition);
    EXPECT_EQ(spaceOrder(human), fresh);
}

// The rest pose has the thighs overlapping and many contacts of depth 0; ODE's solver answers
// that once, at the first step. The message is counted, not printed.
TEST_F(HumanTest, SolverReportsTheRestPoseOnceAndTheMessageIsCountedNotPrinted) {
    // Counting starts before the first step, so its message is caught.
    OdeMessages::startCounting();
    testing::internal::CaptureStderr();
    world.step(1);
    const long afterFirstStep = OdeMessages::count();
    world.step(60);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(afterFirstStep, 1);
    EXPECT_EQ(OdeMessages::count(), 1);

    std::ostringstream report;
    OdeMessages::reportAndRestart(report);
    EXPECT_EQ(report.str(),
              "ODE messages during this training: 1 (the first: \"ODE Message 3: LCP internal "
              "error, s <= 0 (s=0.0000e+00)\")\n");
    // reportAndRestart starts the count again, so a second report with nothing new writes nothing.
    std::ostringstream nothing;
    OdeMessages::reportAndRestart(nothing);
    EXPECT_EQ(nothing.str(), "");
}

// Where the head of a figure in a world of its own is after falling for 300 steps.
std::array<dReal, 3> headAfterFalling() {
    HumanWorld world;
    world.step(300);
    const dReal* p = dBodyGetPosition(world.human->mHead->getBody());
    return {p[0], p[1], p[2]};
}

TEST(HumanWorlds, FiguresFallingOnSeveralThreadsAtOnceFallAsOneAlone) {
    const std::array<dReal, 3> alone = headAfterFalling();
    std::array<std::array<dReal, 3>, 4> together;
    std::vector<std::thread> threads;
    for (std::array<dReal, 3>& result : together) {
        threads.emplace_back([&result] { result = headAfterFalling(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::array<dReal, 3>& result : together) {
        // Compared exactly: a figure's fall must not be changed by other worlds stepping at the
        // same time on other threads.
        EXPECT_EQ(result, alone);
    }
}

TEST_F(HumanTest, PartsHaveTheirScaledSizes) {
    // These are base sizes times the scale 1.3. The torso's 1 x 2 x 0.5 becomes 1.3 x 2.6 x 0.65,
    // and the head's radius of 0.5 becomes 0.65.
    EXPECT_NEAR(human.mTorso->getLengthX(), 1.3f, kTol);
    EXPECT_NEAR(human.mTorso->getLengthY(), 2.6f, kTol);
    EXPECT_NEAR(human.mTorso->getLengthZ(), 0.65f, kTol);
    EXPECT_NEAR(human.mHead->getRadius(), 0.65f, kTol);
    EXPECT_NEAR(human.mFootPlusX->getLengthZ(), 1.3f, kTol);
    // The human has no geometry of its own, and its body is the torso's.
    EXPECT_EQ(human.getBody(), human.mTorso->getBody());
    EXPECT_EQ(human.getGeom(), nullptr);
}

// Only the members of one type can share a member pointer; the head is checked on its own.
TEST_F(HumanTest, RestPosePutsEveryPartInPlace) {
    expectAt(dBodyGetPosition(human.mHead->getBody()), 0, 8.06f, 0, "head");
    expectAt(dBodyGetPosition(human.mTorso->getBody()), 0, 6.11f, 0, "torso");
    struct Case {
        const char* name;
        ODEBox* ODEHuman::*part;
        float x, y, z;
    };
    const Case cases[] = {
        {"upper arm -x", &ODEHuman::mUpperArmMinusX, -0.975f, 6.435f, 0},
        {"upper arm +x", &ODEHuman::mUpperArmPlusX, 0.975f, 6.435f, 0},
        {"lower arm -x", &ODEHuman::mLowerArmMinusX, -0.975f, 4.485f, 0},
        {"lower arm +x", &ODEHuman::mLowerArmPlusX, 0.975f, 4.485f, 0},
        {"upper leg -x", &ODEHuman::mUpperLegMinusX, -0.26f, 3.705f, 0},
        {"upper leg +x", &ODEHuman::mUpperLegPlusX, 0.26f, 3.705f, 0},
        {"lower leg -x", &ODEHuman::mLowerLegMinusX, -0.325f, 1.495f, 0},
        {"lower leg +x", &ODEHuman::mLowerLegPlusX, 0.325f, 1.495f, 0},
        {"foot -x", &ODEHuman::mFootMinusX, -0.325f, 0.195f, 0.325f},
        {"foot +x", &ODEHuman::mFootPlusX, 0.325f, 0.195f, 0.325f},
    };
    for (const Case& c : cases) {
        // The member pointer picks each box of the fixture's human in turn.
        expectAt(dBodyGetPosition((human.*c.part)->getBody()), c.x, c.y, c.z, c.name);
    }
    // The soles rest on the ground's top face.
    EXPECT_NEAR(human.getFootMinusXHeight() - human.mFootMinusX->getLengthY() / 2, 0.0f, kTol);
}

TEST_F(HumanTest, HingesHaveTheirAnchorsAndStops) {
    struct Case {
        const char* name;
        dJointID ODEHuman::*hinge;
        float x, y, z;
        float low, high;  // infinite: no stop
    };
    // dInfinity stands for no stop; the matching lower value is -dInfinity.
    const float none = dInfinity;
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"neck", &ODEHuman::mNeck, 0, 7.41f, 0, -pi / 3, pi / 3},
        {"shoulder -x", &ODEHuman::mShoulderMinusX, -0.65f, 7.41f, 0, -none, none},
        {"shoulder +x", &ODEHuman::mShoulderPlusX, 0.65f, 7.41f, 0, -none, none},
        {"elbow -x", &ODEHuman::mElbowMinusX, -0.975f, 5.46f, 0, 0, 0.8f * pi},
        {"elbow +x", &ODEHuman::mElbowPlusX, 0.975f, 5.46f, 0, 0, 0.8f * pi},
        {"hip -x", &ODEHuman::mHipMinusX, -0.26f, 4.81f, 0, -pi / 6, 3 * pi / 4},
        {"hip +x", &ODEHuman::mHipPlusX, 0.26f, 4.81f, 0, -pi / 6, 3 * pi / 4},
        {"knee -x", &ODEHuman::mKneeMinusX, -0.26f, 2.6f, 0.325f, -pi / 2, 0},
        {"knee +x", &ODEHuman::mKneePlusX, 0.26f, 2.6f, 0.325f, -pi / 2, 0},
        {"ankle -x", &ODEHuman::mAnkleMinusX, -0.325f, 0.39f, 0, -pi / 2, pi / 6},
        {"ankle +x", &ODEHuman::mAnklePlusX, 0.325f, 0.39f, 0, -pi / 2, pi / 6},
    };
    for (const Case& c : cases) {
        dJointID hinge = human.*c.hinge;
        dVector3 anchor;
        dJointGetHingeAnchor(hinge, anchor);
        expectAt(anchor, c.x, c.y, c.z, c.name);
        dVector3 axis;
        dJointGetHingeAxis(hinge, axis);
        // Every hinge turns about x.
        expectAt(axis, 1, 0, 0, c.name);
        const auto expectStop = [&](int param, float want) {
            const dReal stop = dJointGetHingeParam(hinge, param);
            // An infinite stop is compared exactly, because EXPECT_NEAR would compute inf - inf,
            // which is NaN and always fails.
            if (std::isinf(want)) {
                EXPECT_EQ(stop, want) << c.name;
            } else {
                EXPECT_NEAR(stop, want, kTol) << c.name;
            }
        };
        expectStop(dParamLoStop, c.low);
        expectStop(dParamHiStop, c.high);
        // At the rest pose every hinge stands at its zero angle.
        EXPECT_NEAR(dJointGetHingeAngle(hinge), 0, kTol) << c.name;
    }
}

TEST_F(HumanTest, HingesJoinTheirBodiesInOrder) {
    // Body 0 is the part nearer the torso and body 1 the farther one. expectTorques adds a hinge's
    // torque to body 0 and subtracts it from body 1, so this order fixes the torque's sign.
    EXPECT_EQ(dJointGetBody(human.mNeck, 0), human.mTorso->getBody());
    EXPECT_EQ(dJointGetBody(human.mNeck, 1), human.mHead->getBody());
    EXPECT_EQ(dJointGetBody(human.mKneePlusX, 0), human.mUpperLegPlusX->getBody());
    EXPECT_EQ(dJointGetBody(human.mKneePlusX, 1), human.mLowerLegPlusX->getBody());
    EXPECT_EQ(dJointGetBody(human.mAnkleMinusX, 0), human.mLowerLegMinusX->getBody());
    EXPECT_EQ(dJointGetBody(human.mAnkleMinusX, 1), human.mFootMinusX->getBody());
}

TEST_F(HumanTest, RestPoseReadings) {
    EXPECT_NEAR(human.getHeadHeightAboveFoot(), 7.865f, kTol);
    EXPECT_EQ(human.getFeetDistanceZ(), 0.0f);
    EXPECT_NEAR(human.getHeadPosition().y, 8.06f, kTol);
    EXPECT_NEAR(human.getPosition().y, 6.11f, kTol);
    EXPECT_NEAR(human.getFeetSumZ(), 0.65f, kTol);
    EXPECT_NEAR(human.getFeetSumY(), 0.39f, kTol);
}

TEST_F(HumanTest, FeetDistanceIsTheWholeNumberPartOfTheGap) {
    struct Case {
        float minusZ, plusZ, distance;
    };
    // The gaps |minusZ - plusZ| are 0.8, 1.7, 3 and 5, which read as 0, 1, 3 and 5.
    const Case cases[] = {{0.2f, -0.6f, 0}, {0.2f, 1.9f, 1}, {1.5f, -1.5f, 3}, {-2.5f, 2.5f, 5}};
    for (const Case& c : cases) {
        // Only z matters here. The world is not stepped, so the overlapping feet are never pushed
        // apart.
        human.mFootMinusX->setPosition(0, 0, c.minusZ);
        human.mFootPlusX->setPosition(0, 0, c.plusZ);
        EXPECT_EQ(human.getFeetDistanceZ(), c.distance) << c.minusZ << " " << c.plusZ;
    }
}

TEST_F(HumanTest, FeetDistanceOfAFlungBodyStaysDefined) {
    // A gap of 1e12 is beyond an int's range of about 2.1e9. Both it and a NaN gap read as a
    // distance above 2e9, so a flung body still counts as far apart.
    human.mFootMinusX->setPosition(0, 0, 1e12f);
    EXPECT_GT(human.getFeetDistanceZ(), 2e9f);
    human.mFootMinusX->setPosition(0, 0, NAN);
    EXPECT_GT(human.getFeetDistanceZ(), 2e9f);
}

TEST_F(HumanTest, ResetPoseRestoresTheMotionlessRestPose) {
    world.step(40);
    // The reset must also clear a torque left in the accumulator.
    dBodyAddTorque(human.mHead->getBody(), 1, 2, 3);
    human.resetPose(kStartPosition);
    for (ODEObject* part : human.getParts()) {
        dBodyID body = part->getBody();
        const dReal* zeros[] = {dBodyGetLinearVel(body), dBodyGetAngularVel(body),
                                dBodyGetForce(body), dBodyGetTorque(body)};
        for (const dReal* v : zeros) {
            EXPECT_EQ(v[0], 0.0);
            EXPECT_EQ(v[1], 0.0);
            EXPECT_EQ(v[2], 0.0);
        }
        // A w of 1 is the identity rotation, so every part is upright again.
        EXPECT_DOUBLE_EQ(dBodyGetQuaternion(body)[0], 1.0);
    }
    for (dJointID hinge : human.getBrainHinges()) {
        EXPECT_NEAR(dJointGetHingeAngle(hinge), 0, 1e-9);
    }
    expectAt(dBodyGetPosition(human.mFootPlusX->getBody()), 0.325f, 0.195f, 0.325f, "foot +x");
    EXPECT_NEAR(human.getHeadHeightAboveFoot(), 7.865f, kTol);
}

TEST_F(HumanTest, ResetMovesTheWholeFigure) {
    human.resetPose(Vector3(2, 10, -1));
    expectAt(dBodyGetPosition(human.mTorso->getBody()), 2, 10, -1, "torso");
    // The position given is the torso's. Foot -x sits at (-0.325, 0.195 - 6.11, 0.325) from it, so
    // (2, 10, -1) puts the foot at (1.675, 4.085, -0.675).
    expectAt(dBodyGetPosition(human.mFootMinusX->getBody()), 1.675f, 4.085f, -0.675f, "foot -x");
    EXPECT_NEAR(human.getHeadHeightAboveFoot(), 7.865f, kTol);
}

TEST_F(HumanTest, HingedPartsNeverTouchButOtherPartsDo) {
    // Counts the contact joints now attached to a part's body.
    auto contacts = [](ODEObject* part) {
        int count = 0;
        for (int i = 0; i < dBodyGetNumJoints(part->getBody()); ++i) {
            count += dJointGetType(dBodyGetJoint(part->getBody(), i)) == dJointTypeContact;
        }
        return count;
    };
    // Pushed into the torso they are hinged to, the head and an upper arm do touch it.
    human.mHead->setPosition(0, 8.0f, 0);
    human.mUpperArmMinusX->setPosition(-0.9f, 6.435f, 0);
    dContactGeom probe[4];
    // dCollide shows these pairs do overlap, so finding no contacts afterwards means nearCallback
    // skipped them for being hinged.
    ASSERT_GT(
        dCollide(human.mHead->getGeom(), human.mTorso->getGeom(), 4, probe, sizeof(dContactGeom)),
        0);
    ASSERT_GT(dCollide(human.mUpperArmMinusX->getGeom(), human.mTorso->getGeom(), 4, probe,
                       sizeof(dContactGeom)),
              0);
    ODESimulator::nearCallback(world.simulator.get(), human.mHead->getGeom(),
                               human.mTorso->getGeom());
    ODESimulator::nearCallback(world.simulator.get(), human.mUpperArmMinusX->getGeom(),
                               human.mTorso->getGeom());
    EXPECT_EQ(contacts(human.mHead), 0);
    EXPECT_EQ(contacts(human.mUpperArmMinusX), 0);
    // The upper legs overlap by 0.26 along x and are not hinged to each other.
    ODESimulator::nearCallback(world.simulator.get(), human.mUpperLegMinusX->getGeom(),
                               human.mUpperLegPlusX->getGeom());
    EXPECT_GT(contacts(human.mUpperLegMinusX), 0);
    // Emptying the contact group removes those joints from the bodies again.
    dJointGroupEmpty(world.simulator->getContactGroup());
    EXPECT_EQ(contacts(human.mUpperLegMinusX), 0);
}

TEST_F(HumanTest, StandsOnTheGroundAndFallsWithoutTorques) {
    world.step(1);
    // The ground holds the feet up.
    EXPECT_NEAR(human.getFootMinusXHeight(), 0.195f, 0.05f);
    EXPECT_GT(human.getHeadPosition().y, 7.5f);
    // Together with the first step, 500 steps in all.
    world.step(499);
    EXPECT_GT(human.getFootMinusXHeight(), 0.0f);
    EXPECT_GT(human.getFootPlusXHeight(), 0.0f);
    // Limp, it collapses below the fall height.
    EXPECT_LT(human.getHeadPosition().y, 5.0f);
}

TEST(HumanWithoutGround, FallsFreelyUnderGravity) {
    // Built with false, so the world has no ground.
    HumanWorld world(false);
    world.step(1);
    for (ODEObject* part : world.human->getParts()) {
        // One step of 0.015 under gravity of -68.67 gives every part a velocity of about -1.03
        // along y.
        EXPECT_NEAR(part->getLinearVel().y, -68.67f * 0.015f, 1e-3f);
    }
    EXPECT_TRUE(world.human->isFootMinusXMovingDown());
    EXPECT_TRUE(world.human->isFootPlusXMovingDown());
}

TEST_F(HumanTest, ForwardingOperationsReachEveryPart) {
    human.setLinearVel(0, 0, 4);
    human.setUserFlag(true);
    for (ODEObject* part : human.getParts()) {
        EXPECT_FLOAT_EQ(part->getLinearVel().z, 4.0f);
        EXPECT_TRUE(part->getUserFlag());
    }
    EXPECT_TRUE(human.getUserFlag());
    // dampVelocity(2) takes the z velocity from 4 to 2, and addForce adds 5 to each part's force
    // accumulator.
    human.dampVelocity(2);
    human.addForce(0, 0, 5);
    for (ODEObject* part : human.getParts()) {
        EXPECT_FLOAT_EQ(part->getLinearVel().z, 2.0f);
        EXPECT_DOUBLE_EQ(dBodyGetForce(part->getBody())[2], 5.0);
    }
}

}  // namespace

namespace {

// Every training runs on a fresh worker thread, and later trainings reuse the world of the first.
TEST(HumanOnWorkerThreads, SteppingMovesToEachNewThread) {
    std::unique_ptr<HumanWorld> world;
    // The world is built and first stepped on one thread, then reset and stepped on a second one
    // after the first has ended.
    std::thread([&] {
        world = std::make_unique<HumanWorld>();
        world->step(50);
    }).join();
    std::thread([&] {
        world->human->resetPose(kStartPosition);
        world->step(50);
    }).join();
    // The head is below its rest height of 8.06, so the figure fell again on the second thread,
    // and the feet stayed above the ground.
    EXPECT_LT(world->human->getHeadPosition().y, 8.06f);
    EXPECT_GT(world->human->getFootMinusXHeight(), 0.0f);
}

}  // namespace
