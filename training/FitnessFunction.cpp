#include "training/FitnessFunction.h"

#ifdef TARVO_LAYERED_BUILD
#include "layered_net/LayeredNet.h"
#else
#include "neat/Organism.h"
#include "neat/Population.h"
#endif

#ifdef TARVO_LAYERED_BUILD
bool FitnessFunction::evaluatePopulation(const std::list<LayeredNet*>& nets) {
    for (LayeredNet* net : nets) {
        if (evaluate(net)) {
            return true;
        }
    }
    return false;
}
#else
bool FitnessFunction::evaluatePopulation(Population* population) {
    for (Organism* organism : population->organisms) {
        if (evaluate(organism)) {
            return true;
        }
    }
    return false;
}
#endif

bool FitnessFunction::isStopRequested() {
    std::lock_guard<std::mutex> guard(mStopLock);
    return mStopRequested;
}

void FitnessFunction::setStopRequested(bool stop) {
    std::lock_guard<std::mutex> guard(mStopLock);
    mStopRequested = stop;
}
