/*
 * Exercises ODESimulator's collision handling in a world with no gravity, so any motion must come
 * from a contact. Tests either call nearCallback directly on a pair of geometries or run a full
 * step, and then inspect joints, velocities and getSensedDepth(). Spheres with bodies are tested
 * against boxes without bodies. Joints made by direct nearCallback calls are not dropped by any
 * step, so TearDown empties the contact group.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/ODESphere.h"

namespace {

// A world without gravity, so that anything that moves was pushed by a contact.
class SimulatorTest : public ::testing::Test {
  protected:
    std::unique_ptr<ODESphere> sphere(float x, float y, float z, float radius,
                                      bool hasBody = true) {
        return std::make_unique<ODESphere>(&sim, hasBody, false, "", "", x, y, z, radius);
    }
    std::unique_ptr<ODEBox> box(float x, float y, float z, float size) {
        return std::make_unique<ODEBox>(&sim, false, false, "", "", x, y, z, size, size, size);
    }
    // Counts only contact joints, so joints of any other type on the same body are ignored.
    int contactJointsOf(dBodyID body) const {
        int count = 0;
        for (int i = 0; i < dBodyGetNumJoints(body); ++i) {
            count += dJointGetType(dBodyGetJoint(body, i)) == dJointTypeContact ? 1 : 0;
        }
        return count;
    }
    void TearDown() override { dJointGroupEmpty(sim.getContactGroup()); }

    ODESimulator sim{0.0f, false};
};

TEST_F(SimulatorTest, BodyOnStaticBoxGetsContactsWithTheFixedEnvironment) {
    auto ground = box(0, -1, 0, 2);
    // The sphere's bottom is at −0.05 and the box's top is at 0, so the two shapes overlap by
    // 0.05.
    auto ball = sphere(0, 0.45f, 0, 0.5f);
    ODESimulator::nearCallback(&sim, ball->getGeom(), ground->getGeom());
    ASSERT_GT(contactJointsOf(ball->getBody()), 0);
    for (int i = 0; i < dBodyGetNumJoints(ball->getBody()); ++i) {
        dJointID joint = dBodyGetJoint(ball->getBody(), i);
        EXPECT_EQ(dJointGetBody(joint, 0), ball->getBody());
        // The box has no body, so each contact ties the sphere to the fixed environment, and body
        // 1 is null.
        EXPECT_EQ(dJointGetBody(joint, 1), nullptr);
    }
}

TEST_F(SimulatorTest, StepDropsItsContactJointsAndPushesThePenetratingBodyOut) {
    auto ground = box(0, -1, 0, 2);
    auto ball = sphere(0, 0.45f, 0, 0.5f);
    sim.step(0.015f);
    EXPECT_EQ(dBodyGetNumJoints(ball->getBody()), 0);
    // With gravity at zero, an upward velocity can only come from the contact pushing the sphere
    // out. The joint count of zero shows that the step emptied its contacts afterwards.
    EXPECT_GT(dBodyGetLinearVel(ball->getBody())[1], 0.0);
}

TEST_F(SimulatorTest, OverlappingBoundsWithoutTouchingMakeNoContacts) {
    // The sphere sits off the box's corner: their bounding boxes overlap, the shapes do not.
    auto block = box(0, 0, 0, 2);
    // The box's corner is at (1, 1, 1). The sphere's centre is 0.45·√3 ≈ 0.78 away from it, which
    // is more than the radius of 0.5, yet its bounds start at 0.95, below the corner.
    auto ball = sphere(1.45f, 1.45f, 1.45f, 0.5f);
    ODESimulator::nearCallback(&sim, ball->getGeom(), block->getGeom());
    EXPECT_EQ(contactJointsOf(ball->getBody()), 0);
    sim.step(0.015f);
    // −1 is the value reported when no sensor contact was seen during the step.
    EXPECT_FLOAT_EQ(sim.getSensedDepth(), -1.0f);
    EXPECT_DOUBLE_EQ(dBodyGetLinearVel(ball->getBody())[0], 0.0);
}

TEST_F(SimulatorTest, SensedDepthIsMinusOneWithoutSensors) {
    auto ground = box(0, -1, 0, 2);
    auto ball = sphere(0, 0.45f, 0, 0.5f);
    for (int i = 0; i < 3; ++i) {
        sim.step(0.015f);
        EXPECT_FLOAT_EQ(sim.getSensedDepth(), -1.0f);
    }
}

TEST_F(SimulatorTest, SensorReportsSmallestDepthAndPushesNothing) {
    // Boxes of side 2 whose faces reach 0.2 and 0.1 into a sphere of radius 1 at the origin.
    auto sensor = sphere(0, 0, 0, 1.0f);
    // With sensor bits set, the sphere's contacts are measured for their depth instead of
    // producing contact joints, which is why its velocity stays at zero below.
    dGeomSetCollideBits(sensor->getGeom(), ODESimulator::SENSOR_COLLIDE_BITS);
    auto deep = box(1.8f, 0, 0, 2);
    auto shallow = box(-1.9f, 0, 0, 2);
    sim.step(0.015f);
    // Of the depths 0.2 and 0.1, the smaller one is reported.
    EXPECT_NEAR(sim.getSensedDepth(), 0.1f, 1e-5f);
    const dReal* v = dBodyGetLinearVel(sensor->getBody());
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 0.0);
    // The next step starts over.
    deep.reset();
    shallow.reset();
    sim.step(0.015f);
    EXPECT_FLOAT_EQ(sim.getSensedDepth(), -1.0f);
}

TEST_F(SimulatorTest, SensorIgnoresGeometriesWithIgnoredBits) {
    auto sensor = sphere(0, 0, 0, 1.0f);
    dGeomSetCollideBits(sensor->getGeom(), ODESimulator::SENSOR_COLLIDE_BITS);
    auto ignored = box(1.8f, 0, 0, 2);
    // A geometry carrying the ignored bits produces no depth, even though it overlaps the sensor
    // exactly as the deep box did above.
    dGeomSetCollideBits(ignored->getGeom(), ODESimulator::SENSOR_IGNORED_COLLIDE_BITS);
    sim.step(0.015f);
    EXPECT_FLOAT_EQ(sim.getSensedDepth(), -1.0f);
}

TEST(SimulatorWorld, GravityAndStepSizeDriveFreeBodies) {
    ODESimulator sim(-68.67f, false);
    auto ball = std::make_unique<ODESphere>(&sim, true, false, "", "", 0, 10, 0, 0.5f);
    sim.step(0.015f);
    // One step gives v = g·dt = −1.03005. The ERP and CFM values that follow are the ones the
    // simulator sets on its world.
    EXPECT_NEAR(dBodyGetLinearVel(ball->getBody())[1], -68.67 * 0.015, 1e-5);
    EXPECT_DOUBLE_EQ(dWorldGetERP(sim.getWorld()), 0.8);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(sim.getWorld()), 0.001);
}

}  // namespace
