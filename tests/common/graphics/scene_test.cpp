/*
 * Tests the process-wide Scene: getInstance returns the same object each time, carrying the
 * asserted step size and gravity; objects are drawn in the order they were added and deleted in
 * reverse by clear; and the physics world still works after clearing. Probe objects write their
 * draws and destructions into a shared log, which SetUp empties. TearDown clears the scene,
 * because the one instance outlives every test and would otherwise carry objects from one test
 * into the next.
 */
#include "common/Ode/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"

namespace {

// Shared by every Probe, so the order of events across objects can be compared as one list.
std::vector<std::string> gEvents;

// Records its draws and its destruction.
class Probe : public SceneObject {
  public:
    explicit Probe(std::string name)
        : SceneObject(false, false, "", "", 0, 0, 0), mName(std::move(name)) {}
    ~Probe() override { gEvents.push_back("delete " + mName); }
    void draw() override { gEvents.push_back("draw " + mName); }

  private:
    std::string mName;
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { gEvents.clear(); }
    void TearDown() override { scene->clear(); }

    // Every test gets the same singleton, so no test may assume a scene it made itself.
    Scene* scene = Scene::getInstance();
};

TEST_F(SceneTest, IsOneProcessWideInstanceWithTheSimulationConstants) {
    EXPECT_EQ(Scene::getInstance(), scene);
    EXPECT_FLOAT_EQ(scene->mStepSize, 0.015f);
    dVector3 gravity;
    dWorldGetGravity(scene->mSimulator->getWorld(), gravity);
    EXPECT_FLOAT_EQ(static_cast<float>(gravity[1]), -68.67f);
    EXPECT_EQ(gravity[0], 0.0);
}

TEST_F(SceneTest, DrawsInOrderOfAdditionAndDeletesInReverse) {
    scene->addObject(new Probe("ground"));
    scene->addObject(new Probe("human"));
    scene->drawAll();
    scene->clear();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"draw ground", "draw human", "delete human",
                                                 "delete ground"}));
    EXPECT_TRUE(scene->getObjects().empty());
}

TEST_F(SceneTest, ClearOnEmptySceneDoesNothingAndTheWorldStaysUsable) {
    // Clearing an empty scene must neither fail nor log anything.
    scene->clear();
    EXPECT_TRUE(gEvents.empty());
    // The second round runs on the same world after clear, which shows that clearing leaves the
    // simulator usable.
    for (int round = 0; round < 2; ++round) {
        auto* ground = new ODEBox(scene->mSimulator, false, false, "", "", 0, -1, 0, 40, 2, 40);
        auto* human = new ODEHuman(scene->mSimulator, false, 0, 6.11f, 0, 1.3f);
        scene->addObject(ground);
        scene->addObject(human);
        // 30 steps of 0.015 s each simulate 0.45 s.
        for (int i = 0; i < 30; ++i) {
            scene->step();
        }
        EXPECT_GT(human->getFootMinusXHeight(), 0.0f);
        EXPECT_LT(human->getHeadPosition().y, 8.06f);
        scene->clear();
    }
}

}  // namespace
