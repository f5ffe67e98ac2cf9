#include "training/StandingFitnessFunction.h"

#include "common/Assert.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/OdeMessages.h"
#include "common/Ode/Scene.h"
#include "training/GraphicsController.h"

namespace {

// Helpers step aside while the window is open or about to open: then every individual is
// evaluated on the training thread, one at a time, in real time.
bool windowLeavesHelpersFree() {
    GraphicsController* graphics = GraphicsController::getInstance();
    return !graphics->isVisualMode() && !graphics->isWindowOpen();
}

}  // namespace

StandingFitnessFunction::StandingFitnessFunction(int threads, StandingWorld::Observer* observer)
    : mObserver(observer) {
    StandingFitnessFunction::setupScene();
    const int total = threads > 0 ? threads : EvaluationTeam::machineThreads();
    const StandingWorld::Setup helperSetup = setup();
    // Once a stop is requested no helper starts another individual; the evaluations under way see
    // the stop and end the generation.
    mTeam = std::make_unique<EvaluationTeam>(
        total - 1, [this, helperSetup] { return StandingWorld::inOwnScene(*this, helperSetup); },
        [this] { return !isStopRequested() && windowLeavesHelpersFree(); });
}

StandingFitnessFunction::~StandingFitnessFunction() {
    mTeam.reset();
    StandingFitnessFunction::cleanupScene();
}

StandingWorld::Setup StandingFitnessFunction::setup() const {
    return StandingWorld::Setup{mStepsPerEvaluation, mFallHeight, mStartPosition, mObserver};
}

void StandingFitnessFunction::setupScene() {
    ODESimulator::prepareThread();
    OdeMessages::startCounting();
    mWorld = std::make_unique<StandingWorld>(Scene::getInstance(), *this,
                                             GraphicsController::getInstance(), setup());
    mHumanPtr = mWorld->getHuman();
}

void StandingFitnessFunction::cleanupScene() {
    mWorld.reset();
    Scene::getInstance()->clear();
    mHumanPtr = nullptr;
}

int StandingFitnessFunction::getStepsLeft() const {
    return getLastEvaluation().stepsLeft;
}

const EvaluationResult& StandingFitnessFunction::getLastEvaluation() const {
    static const EvaluationResult none;
    return mWorld ? mWorld->getLastEvaluation() : none;
}

bool StandingFitnessFunction::evaluate(build::Individual* individual) {
    if (!TARVO_ASSERT(mHumanPtr)) {
        return false;
    }
    return mWorld->evaluate(individual);
}

bool StandingFitnessFunction::evaluateIndividuals(
    const std::vector<build::Individual*>& individuals) {
    if (!TARVO_ASSERT(mHumanPtr)) {
        return false;
    }
    const bool stopped = mTeam->evaluate(individuals, *mWorld);
    // The training thread's last evaluation may have ended before the helpers' did, and the
    // window kept what it had then: it follows visual mode now. A stop ends visual mode however
    // it was seen, as it does when the training thread's own evaluation sees it.
    GraphicsController* graphics = GraphicsController::getInstance();
    if (stopped) {
        graphics->setVisualMode(false);
    }
    graphics->update();
    return stopped;
}
