// Scores individuals by simulation. A fitness function lives for one training: it puts what it
// needs into the scene, evaluates a generation individual by individual and carries the stop flag
// through which the GUI thread ends the training.
#ifndef TARVO_TRAINING_FITNESSFUNCTION_H
#define TARVO_TRAINING_FITNESSFUNCTION_H

#include <list>
#include <mutex>
#include <vector>

#include "common/BuildConfig.h"

class LayeredNet;
class Organism;
class Population;

class FitnessFunction {
  public:
    FitnessFunction() = default;
    virtual ~FitnessFunction() = default;

    FitnessFunction(const FitnessFunction&) = delete;
    FitnessFunction& operator=(const FitnessFunction&) = delete;

    // Simulates one individual and stores its fitness in it; true when a stop was requested during
    // the evaluation.
    virtual bool evaluate(build::Individual* individual) = 0;
    virtual void setupScene() = 0;
    virtual void cleanupScene() = 0;

    // Evaluates every individual in order; the first evaluation that saw a stop ends the walk (the
    // rest keep the fitness they had) and the answer is true.
#ifdef TARVO_LAYERED_BUILD
    bool evaluatePopulation(const std::list<LayeredNet*>& nets);
#else
    bool evaluatePopulation(Population* population);
#endif

    // Any thread; the flag is set once and never cleared.
    bool isStopRequested();
    void setStopRequested(bool stop);

  protected:
    // Scores the individuals in list order with evaluate; the first evaluation that saw a stop
    // ends the walk and the answer is true.
    virtual bool evaluateIndividuals(const std::vector<build::Individual*>& individuals);

  private:
    bool mStopRequested = false;
    std::mutex mStopLock;
    // A generation that comes as a list, copied in list order; kept to reuse its storage.
    std::vector<build::Individual*> mIndividuals;
};

#endif
