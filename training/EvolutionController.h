// Runs one training on the worker thread: the fitness function of the experiment, the NEAT
// parameters, and for every run a population that is evaluated and advanced generation by
// generation. Reports progress to its listeners and honours stop requests from the GUI thread.
#ifndef TARVO_TRAINING_EVOLUTIONCONTROLLER_H
#define TARVO_TRAINING_EVOLUTIONCONTROLLER_H

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "common/BuildConfig.h"
#include "training/EvolutionListener.h"
#include "training/ExperimentParameters.h"

class FitnessFunction;
class LayeredNet;
class Population;

// Parameter and start-genome files, relative to the working directory.
inline constexpr const char* NEAT_PARAMETER_FILE = "tarvo_params.ne";
inline constexpr const char* START_GENOME_FILE = "genes/tarvo_start_genes";

class EvolutionController {
  public:
    // Hands one notification delivery to the thread that shall run it. The application posts it to
    // the GUI thread's event queue (in order); by default it runs at once on the sending thread.
    using NotificationDelivery = std::function<void(std::function<void()>)>;

    // The single instance, created on the first call and never destroyed. The first call is made on
    // the GUI thread before any training thread exists.
    static EvolutionController* getInstance();

    EvolutionController(const EvolutionController&) = delete;
    EvolutionController& operator=(const EvolutionController&) = delete;

    // --- GUI thread ---------------------------------------------------------------------------
    int isTraining();
    // Sets the stop flag of the running training's fitness function; nothing without a training.
    // Never waits for a running generation.
    void requestStop();
    void setExperimentParameters(const ExperimentParameters& parameters);
    // Appends the listener (duplicates allowed). Returns once it may receive notifications.
    void addListener(EvolutionListener* listener);
    // Removes every entry of the listener. Once this returned, the listener is never called again,
    // also not by a delivery that was handed to the GUI thread before.
    void removeListener(EvolutionListener* listener);
    // A null hook restores direct delivery. Install it before a training starts.
    void setNotificationDelivery(NotificationDelivery delivery);
    // Folder in which the parameter and start-genome files are looked up; empty (the default) means
    // the process's working directory.
    void setWorkingDirectory(const std::string& directory);
    // Threads the next trainings evaluate their generations on, the training thread included; 0
    // (the default) means one per core. For tests and measurements: it changes no score.
    void setEvaluationThreads(int threads);

    // --- worker thread ------------------------------------------------------------------------
    void setTraining(int training);
    // The whole training. Seeds the calling thread's generator with 1 first, so that every training
    // draws the same numbers.
    void runExperiment();
    // The body of every training thread: marks the training as running and announces it, runs it,
    // then clears the mark and announces the end.
    void runAnnouncedExperiment();
#ifndef TARVO_LAYERED_BUILD
    // Node and connection genes of every genome of the current population, 0 without one. Reads
    // the population unguarded: call it on the training thread only, e.g. from a listener served by
    // the default direct delivery.
    long countPopulationGenes();
#endif
    float getProgress();
    void setProgress(float progress);
    ExperimentParameters getExperimentParameters();
    // Hands one notification for every registered listener to the delivery hook.
    void notifyListeners(int type, int value);

    // The share of all generations of all runs done before this generation, in percent.
    static float progressPercent(int run, int generation, int numRuns, int generationsPerRun);

  private:
    EvolutionController();

    void createFitnessFunction();
    void runTraining();
    bool runGeneration(int generation);
    void finishTraining();
    void destroyFitnessFunction();
    void runTesting();
#ifdef TARVO_LAYERED_BUILD
    void createNetPopulation();
    void destroyNetPopulation();
    void reproduceNets();
#else
    // False when the training must end: a start genome refused, or a stop during the set-up (the
    // population is then left to finishTraining).
    bool createPopulation();
    void destroyPopulation();
    // Whether the running training's fitness function holds a stop request.
    bool isStopRequested();
#endif
    // Posts the share of all generations of all runs done before this generation, in whole percent.
    void reportProgress(int run, int generation, int numRuns, int generationsPerRun);
    void printBanner(const char* title);
    std::string pathOf(const char* relativePath);
    // Runs on the delivery thread: calls the listeners still registered at that moment.
    void deliverNotification(int type, int value);

#ifndef TARVO_LAYERED_BUILD
    Population* mPopulation = nullptr;
#endif
    FitnessFunction* mFitnessFunction = nullptr;
    // Held through the creation, each whole generation and the destruction of the fitness function.
    std::mutex mFitnessFunctionLock;
    // Held by stop requests while they use the fitness function, and by its creation and
    // destruction: a stop request can never reach a deleted fitness function.
    std::mutex mStopTargetLock;
    // Deliveries hold it while they call the listeners; recursive so that a listener that removes
    // itself from inside onNotification does not deadlock.
    std::vector<EvolutionListener*> mListeners;
    std::recursive_mutex mListenersLock;
    int mTraining = 0;
    std::mutex mTrainingLock;
    float mProgress = 0.0f;
    std::mutex mProgressLock;
    ExperimentParameters mExperimentParameters;
    std::mutex mExperimentParametersLock;
#ifdef TARVO_LAYERED_BUILD
    std::list<LayeredNet*> mNets;
#endif
    NotificationDelivery mDelivery;
    std::string mWorkingDirectory;
    int mEvaluationThreads = 0;
    std::mutex mSettingsLock;

    static EvolutionController* mInstance;
};

#endif
