/*
 * Checks the ODE shape wrappers against raw ODE queries in a world with gravity −10. The fixture
 * helpers build a box of sides 1, 2, 3 centred at (1, 2, 3), either with a body or, as the static
 * case shows, with none. mass() reads a body's total mass straight from ODE. Shapes are locals of
 * each test, so they are destroyed before the fixture's simulator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/ODESphere.h"

namespace {

class ObjectsTest : public ::testing::Test {
  protected:
    std::unique_ptr<ODEBox> dynamicBox() {
        return std::make_unique<ODEBox>(&sim, true, false, "", "", 1, 2, 3, 1, 2, 3);
    }
    std::unique_ptr<ODEBox> staticBox() {
        return std::make_unique<ODEBox>(&sim, false, false, "", "", 1, 2, 3, 1, 2, 3);
    }
    // Reads the mass ODE holds for the body, so it only works for objects created with a body; a
    // static object's getBody() is null.
    static double mass(const ODEObject& object) {
        dMass m;
        dBodyGetMass(object.getBody(), &m);
        return m.mass;
    }

    ODESimulator sim{-10.0f, false};
};

TEST_F(ObjectsTest, ShapesPlaceTheirGeometryAndBody) {
    auto box = dynamicBox();
    const dReal* p = dBodyGetPosition(box->getBody());
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    EXPECT_DOUBLE_EQ(p[1], 2.0);
    EXPECT_DOUBLE_EQ(p[2], 3.0);
    dVector3 sides;
    dGeomBoxGetLengths(box->getGeom(), sides);
    EXPECT_DOUBLE_EQ(sides[0], 1.0);
    EXPECT_DOUBLE_EQ(sides[1], 2.0);
    EXPECT_DOUBLE_EQ(sides[2], 3.0);
    // The total comes out as 1 although the box's volume is 6, so the wrapper does not leave ODE's
    // density-based mass in place.
    EXPECT_DOUBLE_EQ(mass(*box), 1.0);
    EXPECT_EQ(staticBox()->getBody(), nullptr);
}

TEST_F(ObjectsTest, DampVelocityDampsOnlyPositiveComponentsAboveThreshold) {
    auto box = dynamicBox();
    dBodySetLinearVel(box->getBody(), 1, -1, 0.2);
    dBodySetAngularVel(box->getBody(), 3, 0.1, -3);
    // Traced: linear x of 1 becomes 0.5 and angular x of 3 becomes 0.3, while the negative
    // components and the small positives 0.2 and 0.1 come through unchanged.
    box->dampVelocity(2);
    const dReal* v = dBodyGetLinearVel(box->getBody());
    const dReal* w = dBodyGetAngularVel(box->getBody());
    EXPECT_NEAR(v[0], 0.5, 1e-6);
    EXPECT_NEAR(v[1], -1.0, 1e-6);
    EXPECT_NEAR(v[2], 0.2, 1e-6);
    EXPECT_NEAR(w[0], 0.3, 1e-6);
    EXPECT_NEAR(w[1], 0.1, 1e-6);
    EXPECT_NEAR(w[2], -3.0, 1e-6);
}

TEST_F(ObjectsTest, SetMassClampsTheTotal) {
    struct Case {
        float requested;
        double total;
    };
    // Requests above 100 clamp to 100 and requests below 0.5 are raised to 0.5; a value inside the
    // range, such as 7, is kept as given.
    for (const Case c : {Case{200, 100}, Case{0.1f, 0.5}, Case{7, 7}}) {
        auto box = dynamicBox();
        box->setMass(c.requested);
        EXPECT_NEAR(mass(*box), c.total, 1e-6) << c.requested;
    }
}

TEST_F(ObjectsTest, StaticObjectIgnoresBodyOperations) {
    auto box = staticBox();
    // Without a body every one of these calls must return quietly, velocity must read as zero, and
    // a step must not move the box from y = 2.
    box->setMass(5);
    box->addForce(1, 2, 3);
    box->dampVelocity(2);
    box->setLinearVel(1, 1, 1);
    const Vector3 v = box->getLinearVel();
    EXPECT_EQ(v.x, 0.0f);
    sim.step(0.015f);
    const Vector3 p = box->getPosition();
    EXPECT_FLOAT_EQ(p.y, 2.0f);
}

TEST_F(ObjectsTest, GetPositionFollowsTheBodyAndSavePositionKeepsTheStoredOne) {
    auto box = dynamicBox();
    sim.step(0.015f);
    box->savePosition(0);
    EXPECT_FLOAT_EQ(box->getSavedPosition().y, 2.0f);  // stored at construction, not re-read
    const Vector3 p = box->getPosition();
    // One step of −10 with dt 0.015 updates the velocity before the position, so the drop is g·dt²
    // = 0.00225 and y becomes 1.99775.
    EXPECT_NEAR(p.y, 2.0 - 10 * 0.015 * 0.015, 1e-6);
    box->savePosition(0);
    EXPECT_FLOAT_EQ(box->getSavedPosition().y, p.y);
}

TEST_F(ObjectsTest, SetRotationTurnsAboutTheGivenAxis) {
    auto box = dynamicBox();
    // Axis index 1 is y. r[8] is row 2, column 0 of ODE's 3×4 rotation matrix, so it is where the
    // image of x has its z part.
    box->setRotation(1, static_cast<float>(M_PI / 2));
    const dReal* r = dGeomGetRotation(box->getGeom());
    // x turns into -z under a quarter turn about y.
    EXPECT_NEAR(r[0], 0.0, 1e-6);
    EXPECT_NEAR(r[8], -1.0, 1e-6);
    box->setRotation(7, 1.0f);  // unknown axis: unchanged
    EXPECT_NEAR(dGeomGetRotation(box->getGeom())[8], -1.0, 1e-6);
}

TEST_F(ObjectsTest, AddForceActsDuringTheNextStep) {
    auto ball = std::make_unique<ODESphere>(&sim, true, false, "", "", 0, 0, 0, 0.5f);
    ball->addForce(2, 0, 0);
    sim.step(0.015f);
    // A force of 2 over one step of 0.015 gives 0.03 along x, which means the sphere's mass is 1;
    // gravity acts only along y, so it does not touch this component.
    EXPECT_NEAR(ball->getLinearVel().x, 2 * 0.015, 1e-6);
    EXPECT_FLOAT_EQ(ball->getRadius(), 0.5f);
}

TEST_F(ObjectsTest, BoxWithMeshTakesItsLengthsFromTheMeshBounds) {
    // Mesh paths are limited to 79 characters, and the scratch folder's absolute path depends on
    // where the tree is checked out: work inside it with a short relative path instead.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(::testing::TempDir());
    std::filesystem::create_directories("meshes");
    // The vertices span x from −1 to 2, y from 0 to 4 and z from −0.5 to 0.5, so the bounds are 3,
    // 4 and 1 and they replace the 9, 9, 9 passed in.
    std::ofstream("meshes/sized_box.obj") << "v -1 0 -0.5\nv 2 4 0.5\nv 0 1 0\nf 1 2 3\n";
    ODEBox box(&sim, true, true, "meshes", "sized_box.obj", 0, 0, 0, 9, 9, 9);
    // The working directory is restored before any expectation runs, so the tests that follow do
    // not run inside the scratch folder.
    std::filesystem::current_path(previous);
    EXPECT_FLOAT_EQ(box.getLengthX(), 3.0f);
    EXPECT_FLOAT_EQ(box.getLengthY(), 4.0f);
    EXPECT_FLOAT_EQ(box.getLengthZ(), 1.0f);
    dVector3 sides;
    dGeomBoxGetLengths(box.getGeom(), sides);
    EXPECT_DOUBLE_EQ(sides[1], 4.0);
}

TEST_F(ObjectsTest, MeshThatCannotBeReadLeavesTheGivenLengths) {
    ::testing::internal::CaptureStdout();
    ODEBox box(&sim, true, true, "/nonexistent", "missing.obj", 0, 0, 0, 1, 2, 3);
    ::testing::internal::GetCapturedStdout();
    // The box still counts as using a model after the read fails; only its lengths fall back to 1,
    // 2, 3. The captured output keeps the failure message out of the test log.
    EXPECT_TRUE(box.usesModel());
    EXPECT_FLOAT_EQ(box.getLengthY(), 2.0f);
}

}  // namespace
