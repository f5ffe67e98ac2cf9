// The settings of one training, filled by the main panel and held by the training driver.
#ifndef TARVO_TRAINING_EXPERIMENTPARAMETERS_H
#define TARVO_TRAINING_EXPERIMENTPARAMETERS_H

#include <string>

// Values of ExperimentParameters::fitnessType. Only FITNESS_STANDING has a fitness function; the
// other two are reserved.
enum FitnessType { FITNESS_STANDING = 0, FITNESS_RESERVED_1 = 1, FITNESS_RESERVED_2 = 2 };

// A plain value record, copied whole wherever it is passed.
struct ExperimentParameters {
    // Nonzero selects the testing path instead of a training; the panel always sends 0.
    int testingMode = 0;
    int fitnessType = FITNESS_STANDING;
    int generationsPerRun = 0;
    int numRuns = 0;
    // Organisms (layered networks in tarvo-ga) of every run; the panel sends a multiple of 4.
    int populationSize = 0;
    // The panel's champion-saving period; nothing in a training reads it.
    int championSaveInterval = 0;
    // File for the testing path; the panel leaves it empty.
    std::string testingFilename;
};

#endif
