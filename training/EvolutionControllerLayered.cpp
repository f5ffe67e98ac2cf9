// The layered-network side of a training: a list of layered networks bred by the genetic algorithm.
#ifdef TARVO_LAYERED_BUILD

#include <iostream>

#include "common/Assert.h"
#include "layered_net/LayeredNet.h"
#include "layered_net/NetPopulation.h"
#include "training/EvolutionController.h"
#include "training/FitnessFunction.h"
#include "training/GraphicsController.h"

EvolutionController::EvolutionController() {
    // Created here, on the GUI thread before any training, so that the GUI thread and the first
    // evaluation pass never race to create it.
    GraphicsController::getInstance();
    setExperimentParameters(ExperimentParameters());
}

void EvolutionController::runTraining() {
    const int numRuns = getExperimentParameters().numRuns;
    const int generationsPerRun = getExperimentParameters().generationsPerRun;
    for (int run = 0; run < numRuns; ++run) {
        std::cout << "Beginning Run " << run << std::endl;
        createNetPopulation();
        for (int generation = 0; generation < generationsPerRun; ++generation) {
            reportProgress(run, generation, numRuns, generationsPerRun);
            if (runGeneration(generation)) {
                return;  // stopped: finishTraining deletes the networks
            }
        }
        destroyNetPopulation();
    }
}

void EvolutionController::createNetPopulation() {
    ::createNetPopulation(mNets, getExperimentParameters().populationSize);
}

void EvolutionController::destroyNetPopulation() {
    ::destroyNetPopulation(mNets);
}

void EvolutionController::reproduceNets() {
    ::reproduceNets(mNets, getExperimentParameters().populationSize);
}

bool EvolutionController::runGeneration(int generation) {
    std::lock_guard<std::mutex> guard(mFitnessFunctionLock);
    if (!TARVO_ASSERT(mFitnessFunction)) {
        return true;
    }
    if (mFitnessFunction->evaluatePopulation(mNets)) {
        return true;
    }
    // reproduceNets completes the line with the best and average fitness.
    std::cout << "End of Generation " << generation;
    reproduceNets();
    return false;
}

#endif
