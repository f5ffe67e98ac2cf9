// The NEAT side of a training: parameter file, start genome, population and epoch.
#ifndef TARVO_LAYERED_BUILD

#include <iostream>
#include <string>

#include "common/Assert.h"
#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/neat_params.h"
#include "training/EvolutionController.h"
#include "training/FitnessFunction.h"
#include "training/GraphicsController.h"
#include "training/HeldText.h"
#include "training/TrainingFiles.h"

namespace {

void printError(const std::string& message) {
    std::cout << "ERROR: " << message << std::endl;
}

}  // namespace

EvolutionController::EvolutionController() {
    // Created here, on the GUI thread before any training, so that the GUI thread and the first
    // evaluation pass never race to create it.
    GraphicsController::getInstance();
    reset_neat_parameters();
    setExperimentParameters(ExperimentParameters());
}

void EvolutionController::runTraining() {
    const int numRuns = getExperimentParameters().numRuns;
    const int generationsPerRun = getExperimentParameters().generationsPerRun;

    const std::string parameterPath = pathOf(NEAT_PARAMETER_FILE);
    std::string parameterText;
    if (!TrainingFiles::checkParameterFile(parameterPath, NEAT_PARAMETER_FILE, parameterText)) {
        return;
    }
    filecheck::TextStream parameters(parameterText);
    read_neat_parameters(parameters, parameterPath.c_str());
    pop_size = getExperimentParameters().populationSize;
    run_count = numRuns;
    reserved_param_31 = 1000;

    const std::string generationRule(build::TRAINING_BANNER_WIDTH, '=');
    for (int run = 0; run < numRuns; ++run) {
        std::cout << "Beginning Run " << run << std::endl;
        if (!createPopulation()) {
            return;
        }
        for (int generation = 0; generation < generationsPerRun; ++generation) {
            reportProgress(run, generation, numRuns, generationsPerRun);
            std::cout << generationRule << std::endl
                      << "Beginning of Generation " << generation << std::endl;
            if (runGeneration(generation)) {
                return;  // stopped: finishTraining deletes the population
            }
            std::cout << "End of Generation " << generation << std::endl;
        }
        destroyPopulation();
    }
}

bool EvolutionController::createPopulation() {
    if (!TARVO_ASSERT(NULL == mPopulation)) {
        return false;
    }
    const int populationSize = getExperimentParameters().populationSize;
    if (populationSize < 1) {
        printError("the population size must be at least 1, not " + std::to_string(populationSize));
        return false;
    }
    Genome* startGenome =
        TrainingFiles::readStartGenome(pathOf(START_GENOME_FILE), START_GENOME_FILE);
    if (startGenome == nullptr) {
        return false;
    }
    // A large start genome takes long to copy and check: a stop ends the set-up between two
    // organisms, and the training then ends as after a stopped generation.
    const Population::StopCheck stopRequested = [this] { return isStopRequested(); };
    mPopulation = new Population(startGenome, populationSize, stopRequested);
    mPopulation->verify(stopRequested);
    // The population holds copies only.
    delete startGenome;
    return !isStopRequested();
}

bool EvolutionController::isStopRequested() {
    // Only this thread creates and deletes the fitness function.
    return mFitnessFunction != nullptr && mFitnessFunction->isStopRequested();
}

void EvolutionController::destroyPopulation() {
    if (!TARVO_ASSERT(mPopulation)) {
        return;
    }
    delete mPopulation;
    mPopulation = nullptr;
}

long EvolutionController::countPopulationGenes() {
    long genes = 0;
    if (mPopulation != nullptr) {
        for (const Organism* organism : mPopulation->organisms) {
            genes +=
                static_cast<long>(organism->genome->nodes.size() + organism->genome->genes.size());
        }
    }
    return genes;
}

bool EvolutionController::runGeneration(int generation) {
    std::lock_guard<std::mutex> guard(mFitnessFunctionLock);
    if (!TARVO_ASSERT(mFitnessFunction)) {
        // Treated as a stop: without a fitness function nothing may be bred from unscored
        // organisms.
        return true;
    }
    const bool stopped = mFitnessFunction->evaluatePopulation(mPopulation);
    if (!stopped) {
        mPopulation->epoch(generation);
    }
    return stopped;
}

#endif
