/*
 * Builds the ground and the human in a scene and runs the standing evaluation of one individual
 * there. The public constructor adds both objects to a given scene, while inOwnScene makes a fresh
 * scene and the private constructor keeps it in mOwnScene so that it lives as long as the world.
 * evaluate resets the human, hands it the individual's network, drives a HumanBody through an
 * EvaluationLoop and writes the loop's fitness back into the individual, telling any observer
 * before and after. brainOf and storeFitness pick the layered net or the organism at build time.
 */
#include "training/StandingWorld.h"

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/Scene.h"

#ifdef TARVO_LAYERED_BUILD
#include "layered_net/LayeredNet.h"
#else
#include "neat/Organism.h"
#endif

namespace {

constexpr float HUMAN_SCALE = 1.3f;

// The human as the evaluation loop sees it: every step is a scene step and a brain update.
class HumanBody : public EvaluationBody {
  public:
    HumanBody(Scene* scene, ODEHuman* human) : mScene(scene), mHuman(human) {}
    float getHeadHeight() override { return mHuman->getHeadPosition().y; }
    void step() override {
        mScene->step();
        mHuman->updateBrain();
    }
    float getFeetDistanceZ() override { return mHuman->getFeetDistanceZ(); }

  private:
    Scene* mScene;
    ODEHuman* mHuman;
};

#ifdef TARVO_LAYERED_BUILD
LayeredNet* brainOf(LayeredNet* net) {
    return net;
}
void storeFitness(LayeredNet* net, double fitness) {
    net->setScore(fitness);
}
#else
Network* brainOf(Organism* organism) {
    return organism->network;
}
void storeFitness(Organism* organism, double fitness) {
    organism->fitness = fitness;
}
#endif

}  // namespace

StandingWorld::StandingWorld(Scene* scene, FitnessFunction& stopSource, GraphicsController* display,
                             const Setup& setup)
    : mScene(scene), mStopSource(stopSource), mDisplay(display), mSetup(setup) {
    ODESimulator::prepareThread();
    ODESimulator* simulator = mScene->mSimulator;

    // Static ground whose top face lies at height 0.
    ODEBox* ground =
        new ODEBox(simulator, false, false, "", "", 0.0f, -1.0f, 0.0f, 40.0f, 2.0f, 40.0f);
    ground->setPosition(0.0f, -1.0f, 0.0f);
    mScene->addObject(ground);

    const Vector3& start = mSetup.startPosition;
    mHuman = new ODEHuman(simulator, false, start.x, start.y, start.z, HUMAN_SCALE);
    mScene->addObject(mHuman);
}

StandingWorld::StandingWorld(std::unique_ptr<Scene> ownScene, FitnessFunction& stopSource,
                             const Setup& setup)
    : StandingWorld(ownScene.get(), stopSource, nullptr, setup) {
    // The delegated constructor has already built the ground and the human through the raw
    // pointer; moving the scene in here only hands over its ownership, so it lives as long as the
    // world.
    mOwnScene = std::move(ownScene);
}

std::unique_ptr<StandingWorld> StandingWorld::inOwnScene(FitnessFunction& stopSource,
                                                         const Setup& setup) {
    ODESimulator::prepareThread();
    // The constructor is private, so std::make_unique cannot reach it and the world is built with
    // new.
    return std::unique_ptr<StandingWorld>(
        new StandingWorld(std::make_unique<Scene>(), stopSource, setup));
}

// A world in the process-wide scene leaves its objects to the scene, which the fitness function
// clears; an own scene deletes them with itself.
StandingWorld::~StandingWorld() = default;

bool StandingWorld::evaluate(build::Individual* individual) {
    if (mSetup.observer) {
        mSetup.observer->started(individual);
    }
    // The human goes back to the start position for every individual, so the pose the previous one
    // left does not carry over.
    mHuman->resetPose(mSetup.startPosition);
    mHuman->setBrain(brainOf(individual));

    HumanBody body(mScene, mHuman);
    const EvaluationLoop loop(mSetup.stepsPerEvaluation, mSetup.fallHeight, mScene->mStepSize);
    mLastEvaluation = loop.run(body, mStopSource, mScene->mTimer, mDisplay);

    storeFitness(individual, mLastEvaluation.fitness);
    if (mSetup.observer) {
        mSetup.observer->scored(individual);
    }
    return mLastEvaluation.stopped;
}
