#include "training/StandingFitnessFunction.h"

#include <iostream>

#include "common/Assert.h"
#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/OdeMessages.h"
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

StandingFitnessFunction::StandingFitnessFunction() {
    StandingFitnessFunction::setupScene();
}

StandingFitnessFunction::~StandingFitnessFunction() {
    StandingFitnessFunction::cleanupScene();
}

void StandingFitnessFunction::setupScene() {
    ODESimulator::prepareThread();
    OdeMessages::startCounting();
    Scene* scene = Scene::getInstance();
    ODESimulator* simulator = scene->mSimulator;

    // Static ground whose top face lies at height 0.
    ODEBox* ground =
        new ODEBox(simulator, false, false, "", "", 0.0f, -1.0f, 0.0f, 40.0f, 2.0f, 40.0f);
    ground->setPosition(0.0f, -1.0f, 0.0f);
    scene->addObject(ground);

    mHumanPtr = new ODEHuman(simulator, false, mStartPosition.x, mStartPosition.y, mStartPosition.z,
                             HUMAN_SCALE);
    scene->addObject(mHumanPtr);
}

void StandingFitnessFunction::cleanupScene() {
    Scene::getInstance()->clear();
    mHumanPtr = nullptr;
    // One line for the whole training on the error stream, where ODE printed each message.
    OdeMessages::reportAndRestart(std::cerr);
}

bool StandingFitnessFunction::evaluate(build::Individual* individual) {
    if (!TARVO_ASSERT(mHumanPtr)) {
        return false;
    }
    Scene* scene = Scene::getInstance();
    mHumanPtr->resetPose(mStartPosition);
    mHumanPtr->setBrain(brainOf(individual));

    HumanBody body(scene, mHumanPtr);
    const EvaluationLoop loop(mStepsPerEvaluation, mFallHeight, scene->mStepSize);
    mLastEvaluation = loop.run(body, *this, scene->mTimer);
    mStepsLeft = mLastEvaluation.stepsLeft;

    storeFitness(individual, mLastEvaluation.fitness);
    return mLastEvaluation.stopped;
}
