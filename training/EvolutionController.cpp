#include "training/EvolutionController.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "common/Assert.h"
#include "common/Ode/OdeMessages.h"
#include "neat/neat_random.h"
#include "training/FitnessFunction.h"
#include "training/GraphicsController.h"
#include "training/StandingFitnessFunction.h"

EvolutionController* EvolutionController::mInstance = nullptr;

EvolutionController* EvolutionController::getInstance() {
    // A function-local static keeps even a racing first call safe; mInstance mirrors it.
    static EvolutionController* instance = mInstance = new EvolutionController();
    return instance;
}

// --- GUI thread ------------------------------------------------------------------------------

int EvolutionController::isTraining() {
    std::lock_guard<std::mutex> guard(mTrainingLock);
    return mTraining;
}

void EvolutionController::requestStop() {
    // Not mFitnessFunctionLock, which the worker holds through a whole generation: the stop goes
    // to the fitness function's own flag. mStopTargetLock keeps the fitness function alive
    // meanwhile.
    std::lock_guard<std::mutex> guard(mStopTargetLock);
    if (mFitnessFunction != nullptr) {
        mFitnessFunction->setStopRequested(true);
    }
}

void EvolutionController::setExperimentParameters(const ExperimentParameters& parameters) {
    std::lock_guard<std::mutex> guard(mExperimentParametersLock);
    mExperimentParameters = parameters;
}

void EvolutionController::addListener(EvolutionListener* listener) {
    std::lock_guard<std::recursive_mutex> guard(mListenersLock);
    mListeners.push_back(listener);
}

void EvolutionController::removeListener(EvolutionListener* listener) {
    std::lock_guard<std::recursive_mutex> guard(mListenersLock);
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void EvolutionController::setNotificationDelivery(NotificationDelivery delivery) {
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mDelivery = std::move(delivery);
}

void EvolutionController::setWorkingDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mWorkingDirectory = directory;
}

void EvolutionController::setEvaluationThreads(int threads) {
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mEvaluationThreads = threads;
}

// --- worker thread ---------------------------------------------------------------------------

void EvolutionController::setTraining(int training) {
    std::lock_guard<std::mutex> guard(mTrainingLock);
    mTraining = training;
}

void EvolutionController::runAnnouncedExperiment() {
    setTraining(1);
    notifyListeners(NOTIFY_STARTED, MODE_TRAINING);
    runExperiment();
    // Nothing draws between two trainings, and the next one runs on another thread.
    GraphicsController::getInstance()->closeWindowOfEndingTraining();
    setTraining(0);
    notifyListeners(NOTIFY_FINISHED, MODE_TRAINING);
}

float EvolutionController::getProgress() {
    std::lock_guard<std::mutex> guard(mProgressLock);
    return mProgress;
}

void EvolutionController::setProgress(float progress) {
    std::lock_guard<std::mutex> guard(mProgressLock);
    mProgress = progress;
}

ExperimentParameters EvolutionController::getExperimentParameters() {
    std::lock_guard<std::mutex> guard(mExperimentParametersLock);
    return mExperimentParameters;
}

void EvolutionController::notifyListeners(int type, int value) {
    NotificationDelivery delivery;
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        delivery = mDelivery;
    }
    // The controller is never destroyed, so the job may run at any later time.
    auto job = [this, type, value] { deliverNotification(type, value); };
    if (delivery) {
        delivery(job);
    } else {
        job();
    }
}

void EvolutionController::deliverNotification(int type, int value) {
    std::lock_guard<std::recursive_mutex> guard(mListenersLock);
    const std::vector<EvolutionListener*> registered = mListeners;
    for (EvolutionListener* listener : registered) {
        // A listener removed by an earlier call of this delivery is not called any more.
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) {
            listener->onNotification(type, value);
        }
    }
}

void EvolutionController::runExperiment() {
    // Every training draws the same numbers, whatever ran on this thread before.
    seed_random(1);
    {
        std::lock_guard<std::mutex> guard(mExperimentParametersLock);
        if (mExperimentParameters.testingMode != 0) {
            TARVO_ASSERT(!mExperimentParameters.testingFilename.empty());
            runTesting();
            return;
        }
    }
    printBanner("   Starting Training");
    createFitnessFunction();
    runTraining();
    finishTraining();
    printBanner("   Finished Training");
}

void EvolutionController::runTesting() {}

void EvolutionController::printBanner(const char* title) {
    const std::string rule(build::TRAINING_BANNER_WIDTH, '=');
    std::cout << rule << std::endl << title << std::endl << rule << std::endl;
}

std::string EvolutionController::pathOf(const char* relativePath) {
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mWorkingDirectory.empty() ? std::string(relativePath)
                                     : mWorkingDirectory + "/" + relativePath;
}

void EvolutionController::createFitnessFunction() {
    int threads = 0;
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        threads = mEvaluationThreads;
    }
    std::lock_guard<std::mutex> guard(mFitnessFunctionLock);
    FitnessFunction* fitnessFunction = nullptr;
    switch (getExperimentParameters().fitnessType) {
        case FITNESS_STANDING:
            fitnessFunction = new StandingFitnessFunction(threads);
            break;
        case FITNESS_RESERVED_1:
        case FITNESS_RESERVED_2:
            break;
        default:
            TARVO_ASSERT(false);
            break;
    }
    std::lock_guard<std::mutex> stopGuard(mStopTargetLock);
    mFitnessFunction = fitnessFunction;
}

void EvolutionController::destroyFitnessFunction() {
    std::lock_guard<std::mutex> guard(mFitnessFunctionLock);
    FitnessFunction* fitnessFunction = nullptr;
    {
        std::lock_guard<std::mutex> stopGuard(mStopTargetLock);
        fitnessFunction = mFitnessFunction;
        mFitnessFunction = nullptr;
    }
    delete fitnessFunction;
    // One line for the whole training on the error stream, where ODE printed each message. Only
    // a training reports: a benchmark or test that evaluates on its own keeps its output.
    OdeMessages::reportAndRestart(std::cerr);
}

void EvolutionController::finishTraining() {
#ifdef TARVO_LAYERED_BUILD
    destroyNetPopulation();
#else
    if (mPopulation != nullptr) {
        destroyPopulation();
    }
#endif
    destroyFitnessFunction();
    setProgress(0.0f);
    notifyListeners(NOTIFY_PROGRESS, 0);
}

float EvolutionController::progressPercent(int run, int generation, int numRuns,
                                           int generationsPerRun) {
    // Counted in long long: generations times runs may be beyond an int.
    const float done =
        static_cast<float>(static_cast<long long>(run) * generationsPerRun + generation);
    const float total = static_cast<float>(static_cast<long long>(generationsPerRun) * numRuns);
    return static_cast<float>(static_cast<double>(done) / total * 100.0);
}

void EvolutionController::reportProgress(int run, int generation, int numRuns,
                                         int generationsPerRun) {
    setProgress(progressPercent(run, generation, numRuns, generationsPerRun));
    notifyListeners(NOTIFY_PROGRESS, static_cast<int>(getProgress()));
}
