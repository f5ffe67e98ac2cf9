/*
 * Hands a generation to evaluate one individual at a time, from either layered networks or a
 * population's organisms, and guards the stop flag with a mutex so any thread may read or set it.
 */
#include "training/FitnessFunction.h"

#ifdef TARVO_LAYERED_BUILD
#include "layered_net/LayeredNet.h"
#else
#include "neat/Organism.h"
#include "neat/Population.h"
#endif

#ifdef TARVO_LAYERED_BUILD
bool FitnessFunction::evaluatePopulation(const std::list<LayeredNet*>& nets) {
    // Copying the list lets both builds share one walk over a vector; assign reuses the kept
    // storage from one generation to the next.
    mIndividuals.assign(nets.begin(), nets.end());
    return evaluateIndividuals(mIndividuals);
}
#else
bool FitnessFunction::evaluatePopulation(Population* population) {
    return evaluateIndividuals(population->organisms);
}
#endif

bool FitnessFunction::evaluateIndividuals(const std::vector<build::Individual*>& individuals) {
    for (build::Individual* individual : individuals) {
        if (evaluate(individual)) {
            return true;
        }
    }
    return false;
}

bool FitnessFunction::isStopRequested() {
    std::lock_guard<std::mutex> guard(mStopLock);
    return mStopRequested;
}

void FitnessFunction::setStopRequested(bool stop) {
    std::lock_guard<std::mutex> guard(mStopLock);
    mStopRequested = stop;
}
